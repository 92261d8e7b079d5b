#pragma once
// UiActions: the named operations an interface description binds to controls and to animation
// events, written "GameMaster.StartingCall", "MainMenu.SwitchSkin(-1)" or
// "UIMaster.SetUIState(MainMenu)"; several calls are separated by ';'.

#include "engine/Result.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class UiArgKind { None, Int, Float, Bool, Name };

struct UiArg {
    UiArgKind kind = UiArgKind::None;
    std::string text; // a Name argument
    double number = 0;
    bool flag = false;
    int Int() const { return int(number); }
    float Float() const { return float(number); }
};

class UiActions {
  public:
    using Handler = std::function<void(const UiArg&)>;

    void Add(std::string name, std::function<void()> handler);
    // names: the words a Name argument may be (any identifier when empty).
    void Add(std::string name, UiArgKind kind, Handler handler,
             std::vector<std::string> names = {});
    bool Has(std::string_view name) const;

    // The calls as one function; the error says what is wrong with the text.
    Result<std::function<void()>> Resolve(std::string_view calls) const;

  private:
    struct Entry {
        UiArgKind kind;
        Handler handler;
        std::vector<std::string> names;
    };
    Result<std::function<void()>> ResolveOne(std::string_view call) const;
    std::map<std::string, Entry, std::less<>> actions_;
};
