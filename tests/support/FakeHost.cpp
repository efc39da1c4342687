#include "support/FakeHost.h"

#include "engine/os/Env.h"

namespace ptest {
namespace {

HostCall MakeCall(HostCall::Kind kind) {
    HostCall c;
    c.kind = kind;
    return c;
}

}  // namespace

void FakeHost::setLocale(const std::string& locale) {
    std::lock_guard<std::mutex> lock(mutex_);
    locale_ = locale;
}

void FakeHost::Record(HostCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<HostCall> FakeHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<HostCall> FakeHost::calls(HostCall::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HostCall> out;
    for (const HostCall& c : calls_) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

std::vector<int> FakeHost::commands() const {
    std::vector<int> out;
    for (const HostCall& c : calls(HostCall::Kind::CallArg0)) out.push_back(c.command);
    return out;
}

std::vector<std::string> FakeHost::urls() const {
    std::vector<std::string> out;
    for (const HostCall& c : calls(HostCall::Kind::OpenUrl)) out.push_back(c.text);
    return out;
}

std::map<int, PendingNotification> FakeHost::pendingNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void FakeHost::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    pending_.clear();
}

void FakeHost::callArg0(int command) {
    HostCall c = MakeCall(HostCall::Kind::CallArg0);
    c.command = command;
    Record(std::move(c));
}

void FakeHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    const int64_t now = engine::env()->unixSeconds();
    HostCall c = MakeCall(HostCall::Kind::ShowNotification);
    c.text = text;
    c.delaySeconds = delaySeconds;
    c.id = id;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    pending_[id] = PendingNotification{text, delaySeconds, now + delaySeconds};
}

void FakeHost::cancelLocalNotification(int id) {
    HostCall c = MakeCall(HostCall::Kind::CancelNotification);
    c.id = id;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    pending_.erase(id);
}

void FakeHost::openUrl(const std::string& url) {
    HostCall c = MakeCall(HostCall::Kind::OpenUrl);
    c.text = url;
    Record(std::move(c));
}

std::string FakeHost::deviceLocale() {
    Record(MakeCall(HostCall::Kind::DeviceLocale));
    std::lock_guard<std::mutex> lock(mutex_);
    return locale_;
}

void FakeHost::logDebug(const std::string& tag, const std::string& text) {
    HostCall c = MakeCall(HostCall::Kind::LogDebug);
    c.tag = tag;
    c.text = text;
    Record(std::move(c));
}

}  // namespace ptest
