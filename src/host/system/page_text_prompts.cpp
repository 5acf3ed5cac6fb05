#include "host/system/page_text_prompts.h"

#include <utility>

#include "host/async/main_thread.h"

namespace tarvik {

int PageTextPrompts::Open(PageTextAnswer answer) {
    Close(std::nullopt);
    _answer = std::move(answer);
    return ++_lastId;
}

void PageTextPrompts::Answer(int id, std::optional<std::string> text) {
    if (id == _lastId) {
        Close(std::move(text));
    }
}

void PageTextPrompts::Close(std::optional<std::string> text) {
    if (!_answer) {
        return;
    }
    // Posted, never called here: the page answers from inside its event handlers, and a prompt is replaced from
    // inside the caller that opens the next one.
    MainThread::Post([answer = std::move(_answer), text = std::move(text)]() mutable { answer(std::move(text)); });
    _answer = nullptr;
}

}  // namespace tarvik
