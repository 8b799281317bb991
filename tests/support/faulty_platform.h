#pragma once

// The machine's own platform with faults on demand: every call goes to the
// real files (inside a test's folder), except the calls a test chooses to
// fail, which answer the chosen error without touching anything. Every call
// is logged by name.

#include "forwarding_platform.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto::test {

class FaultyPlatform : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    // The n-th call from now on (1: the next one) answers `error`.
    void FailCall(int n, int error)
    {
        failAt_ = calls_ + n;
        error_ = error;
    }
    // The first call of that name from now on answers `error`.
    void FailFirst(std::string name, int error) { FailNamed(std::move(name), error, false); }
    // Every call of that name from now on answers `error`, until Heal().
    void FailEvery(std::string name, int error) { FailNamed(std::move(name), error, true); }
    // No call fails any more.
    void Heal()
    {
        failAt_ = 0;
        failName_.clear();
    }

    // The calls made so far, by name, in order, the failed ones too.
    const std::vector<std::string> &Calls() const { return log_; }
    // How many of them had that name.
    int CallsOf(std::string_view name) const { return static_cast<int>(std::count(log_.begin(), log_.end(), name)); }
    // The name of the call that was last failed, or an empty text.
    const std::string &FailedCall() const { return failed_; }

protected:
    int Before(std::string_view call, const std::string *) override
    {
        log_.emplace_back(call);
        ++calls_;
        if (calls_ != failAt_ && (failName_.empty() || failName_ != call))
            return 0;
        failAt_ = 0;
        if (!failEvery_)
            failName_.clear();
        failed_ = call;
        return error_;
    }

private:
    void FailNamed(std::string name, int error, bool every)
    {
        failName_ = std::move(name);
        error_ = error;
        failEvery_ = every;
    }

    std::vector<std::string> log_;
    int calls_ = 0;
    int failAt_ = 0;
    std::string failName_;
    bool failEvery_ = false;
    int error_ = 0;
    std::string failed_;
};

} // namespace kelto::test
