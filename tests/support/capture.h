// Test helpers that catch what the system writes to the error log and shows
// over the game.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Points the error log at a memory stream for the lifetime of the object.
class ErrorLogCapture {
public:
    ErrorLogCapture();
    ~ErrorLogCapture();
    ErrorLogCapture(const ErrorLogCapture &) = delete;
    ErrorLogCapture &operator=(const ErrorLogCapture &) = delete;

    // Everything logged so far.
    std::string text();
    // Forgets what was logged so far.
    void clear();

private:
    FILE *saved_;
    FILE *stream_;
    char *buffer_ = nullptr;
    size_t size_ = 0;
};

// Records every ui_show_message text for the lifetime of the object.
class UiMessageRecorder {
public:
    UiMessageRecorder();
    ~UiMessageRecorder();
    UiMessageRecorder(const UiMessageRecorder &) = delete;
    UiMessageRecorder &operator=(const UiMessageRecorder &) = delete;

    const std::vector<std::string> &messages() const { return messages_; }

private:
    static void record(const char *text);
    static UiMessageRecorder *current_;
    std::vector<std::string> messages_;
    void (*saved_)(const char *);
};
