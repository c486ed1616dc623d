/*
 * Sends each message box to the sink held in one atomic pointer, or prints it and picks an answer
 * when there is none.
 */
#include "platform/messagebox.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/widetext.h"

namespace {

std::atomic<IMessageSink*> g_pSink{nullptr};

int FirstButton(unsigned flags) {
    // The mask drops the icon bits: MB_YESNO with MB_ICONQUESTION is 0x24, which leaves 0x4 and so
    // IDYES.
    switch (flags & MB_BUTTONMASK) {
        case MB_YESNO:
            return IDYES;
        default:
            return IDOK;
    }
}

}  // namespace

int ShowMessageBox(const wchar_t* text, const wchar_t* caption, unsigned flags) {
    MessageBoxRequest request;
    request.text = text != nullptr ? text : L"";
    request.caption = caption != nullptr ? caption : L"Stellaro";
    request.flags = flags;
    IMessageSink* pSink = g_pSink.load(std::memory_order_acquire);
    if (pSink != nullptr) {
        return pSink->Show(request);
    }
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(request.caption.c_str()).c_str(),
                 WideToUtf8(request.text.c_str()).c_str());
    return FirstButton(flags);
}

void SetMessageSink(IMessageSink* pSink) {
    g_pSink.store(pSink, std::memory_order_release);
}

void ExitProcessNow(int nCode) {
    // _exit flushes no stdio buffers, so buffered output would be lost without this.
    std::fflush(nullptr);
    _exit(nCode);
}
