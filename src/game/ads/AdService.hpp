#pragma once
// The advertising service the AdMaster talks to, and the listener it reports to. Every
// callback comes on the main thread.

#include <string>

enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult result); // "Failed", "Skipped", "Finished"

class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStarted(const std::string& placementId) = 0;
    // Once for every Show, whatever became of it.
    virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdService {
  public:
    virtual ~AdService() = default;
    virtual void SetListener(AdListener* listener) = 0;
    virtual void Initialize(const std::string& gameId) = 0;
    // True only when a video of the placement can be shown at once; false before Initialize.
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
};
