/*
 * Maps the answer to a message box onto a close-or-stay decision, with results other than Yes and
 * No counted as staying.
 */
#include "editor/CloseQuestion.h"

#include "sys/os/ErrorSink.h"

CloseAnswer AskToClose(bool sceneModified, const std::function<bool()>& save) {
    if (!sceneModified) return CloseAnswer::Close;
    sys::os::Message question;
    question.text = L"Do you want to save your changes?";
    question.caption = L"Save Changes?";
    question.icon = sys::os::MessageIcon::Question;
    question.buttons = sys::os::MessageButtons::YesNoCancel;
    switch (sys::os::ShowMessage(question)) {
        case sys::os::MessageResult::No: return CloseAnswer::Close;
        // An empty `save` counts as a failed one, so Yes then stays.
        case sys::os::MessageResult::Yes: return save && save() ? CloseAnswer::Close : CloseAnswer::Stay;
        default: return CloseAnswer::Stay;
    }
}
