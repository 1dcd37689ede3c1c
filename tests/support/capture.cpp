// Error-log capture into memory and the ui_show_message recorder.
#include "support/capture.h"

#include <cstdlib>

#include "base/errorlog.h"
#include "base/ui_message.h"

ErrorLogCapture::ErrorLogCapture() : saved_(errorlog)
{
    // The stream updates buffer_ and size_ only when flushed or closed, which is why text()
    // flushes before it reads them.
    stream_ = open_memstream(&buffer_, &size_);
    errorlog = stream_;
}

ErrorLogCapture::~ErrorLogCapture()
{
    // The old log comes back before the stream closes, so errorlog never points at a closed
    // stream. The buffer is ours to free, but only after fclose has finished with it.
    errorlog = saved_;
    std::fclose(stream_);
    std::free(buffer_);
}

std::string ErrorLogCapture::text()
{
    std::fflush(stream_);
    return std::string(buffer_, size_);
}

void ErrorLogCapture::clear()
{
    std::fflush(stream_);
    // Rewinding makes the next logged text overwrite the old from offset 0.
    std::fseek(stream_, 0, SEEK_SET);
    std::fflush(stream_);
    if (buffer_)
        buffer_[0] = 0;
    size_ = 0;
}

UiMessageRecorder *UiMessageRecorder::current_ = nullptr;

UiMessageRecorder::UiMessageRecorder() : saved_(ui_show_message_hook)
{
    current_ = this;
    ui_show_message_hook = record;
}

UiMessageRecorder::~UiMessageRecorder()
{
    ui_show_message_hook = saved_;
    current_ = nullptr;
}

void UiMessageRecorder::record(const char *text)
{
    if (current_)
        current_->messages_.emplace_back(text);
}
