#pragma once
// The advertising service the AdMaster talks to.

#include <string>

class AdService {
  public:
    virtual ~AdService() = default;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
};
