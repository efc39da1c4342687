#pragma once
// Result of an operation on the OS: ok, or an error that names the path and the OS error.
#include <string>
#include <utility>

namespace engine {

class Status {
public:
    // NotFound: no such file. Damaged: there, but no regular file or larger than its kind allows, so
    // it was not read. IOError: there, but it could not be read or written.
    enum class Code { Ok, NotFound, IOError, NoSpace, Unsupported, Damaged };

    Status() = default;
    static Status OK() { return Status(); }
    static Status NotFound(const std::string& path, const std::string& msg = "not found") {
        return Status(Code::NotFound, path, msg);
    }
    static Status IOError(const std::string& path, const std::string& msg) {
        return Status(Code::IOError, path, msg);
    }
    static Status Damaged(const std::string& path, const std::string& msg) {
        return Status(Code::Damaged, path, msg);
    }
    static Status NoSpace(const std::string& path) { return Status(Code::NoSpace, path, "no space left"); }
    static Status Unsupported(const std::string& what) {
        return Status(Code::Unsupported, what, "unsupported");
    }

    bool ok() const { return code_ == Code::Ok; }
    bool isNotFound() const { return code_ == Code::NotFound; }
    bool isDamaged() const { return code_ == Code::Damaged; }
    Code code() const { return code_; }
    const std::string& path() const { return path_; }
    const std::string& message() const { return msg_; }
    std::string toString() const { return ok() ? std::string("OK") : path_ + ": " + msg_; }

private:
    Status(Code c, std::string path, std::string msg)
        : code_(c), path_(std::move(path)), msg_(std::move(msg)) {}
    Code code_ = Code::Ok;
    std::string path_;
    std::string msg_;
};

}  // namespace engine
