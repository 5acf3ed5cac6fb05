#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tarvik {

/// What the page's text prompt opens with.
struct PageTextRequest {
    std::string Title;
    /// The text the input starts with, selected.
    std::string Value;
    /// Longest text in 16-bit units; 0 for no limit.
    int Limit = 0;
    /// Masked input, for a password.
    bool Secure = false;
    /// The labels of the confirm and cancel buttons.
    std::string Ok;
    std::string Cancel;
};

/// The prompt's answer: the text as confirmed, or none when it was cancelled or replaced by another prompt.
using PageTextAnswer = std::function<void(std::optional<std::string> text)>;

/// The game's side of the page's one text prompt: which prompt is open and where its answer goes. The page answers
/// from its own event handlers; every answer reaches its callback through the main thread's queue, between the
/// game's steps. Main thread.
class PageTextPrompts {
public:
    PageTextPrompts() = default;
    PageTextPrompts(const PageTextPrompts&) = delete;
    PageTextPrompts& operator=(const PageTextPrompts&) = delete;

    /// Opens a prompt and returns its id, which the page's answer carries. A prompt still open is cancelled.
    int Open(PageTextAnswer answer);
    /// The page's answer to prompt `id`; dropped unless that prompt is the open one.
    void Answer(int id, std::optional<std::string> text);
    [[nodiscard]] bool IsOpen() const { return static_cast<bool>(_answer); }

private:
    void Close(std::optional<std::string> text);

    int _lastId = 0;
    PageTextAnswer _answer;
};

}  // namespace tarvik
