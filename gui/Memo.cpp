// Memos and their lines. A memo's text is its lines, each followed by CR LF as lines are
// added; a text that does not end in a line break counts its last line too. Changes of the
// window's text are made quietly (TQuietChange) and, in an update of the lines, appends are
// collected and made as one.
#include "gui/StdCtrls.h"

#include <richedit.h>

#include <algorithm>

#include "gui/base/SysUtils.h"

namespace {

const TIdentEntry kScrollStyles[] = {
    {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};

// Offsets of the line starts of a text; a trailing line break opens no further line.
std::vector<size_t> LineStarts(const std::string& t)
{
    // Offsets are scanned so that a CR LF pair or a lone LF ends a line, while a lone CR does not
    // (it hits the continue). For example, "a\r\nb" gives {0, 3}, "a\r\n" gives {0}, and an empty
    // text gives no lines at all.
    std::vector<size_t> starts;
    if (t.empty()) return starts;
    starts.push_back(0);
    for (size_t i = 0; i < t.size(); ++i) {
        // At a CR LF pair the index steps onto the LF, so the next line starts after both bytes.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        else if (t[i] != '\n') continue;
        if (i + 1 < t.size()) starts.push_back(i + 1);
    }
    return starts;
}

// The end of line `index` without its line break, and the start of the next line.
void LineExtent(const std::string& t, const std::vector<size_t>& starts, size_t index, size_t& end, size_t& next)
{
    // The last line runs to the end of the text. The two checks against the line's start keep an
    // empty line from stepping back into the line before it.
    next = index + 1 < starts.size() ? starts[index + 1] : t.size();
    end = next;
    if (end > starts[index] && t[end - 1] == '\n') --end;
    if (end > starts[index] && t[end - 1] == '\r') --end;
}

} // namespace

// Each call rescans the whole Caption, so the count includes text collected during an update and
// leaves out a held cut.
int TMemoStrings::Count() const { return static_cast<int>(LineStarts(memo_.Caption()).size()); }

std::string TMemoStrings::Get(int index) const
{
    // Caption rather than the window's text is read, so indices match what the memo will show once
    // the update ends.
    std::string t = memo_.Caption();
    auto starts = LineStarts(t);
    if (index < 0 || index >= static_cast<int>(starts.size())) IndexError(index);
    size_t end, next;
    LineExtent(t, starts, static_cast<size_t>(index), end, next);
    return t.substr(starts[static_cast<size_t>(index)], end - starts[static_cast<size_t>(index)]);
}

// Only the line's characters are replaced; its line break stays where it was.
void TMemoStrings::Put(int index, const std::string& s)
{
    std::string t = memo_.Caption();
    auto starts = LineStarts(t);
    if (index < 0 || index >= static_cast<int>(starts.size())) IndexError(index);
    size_t end, next;
    LineExtent(t, starts, static_cast<size_t>(index), end, next);
    memo_.ReplaceText(t, starts[static_cast<size_t>(index)], end, s);
}

void TMemoStrings::Insert(int index, const std::string& s)
{
    std::string t = memo_.Caption();
    auto starts = LineStarts(t);
    // An index equal to the count is allowed and means append.
    if (index < 0 || index > static_cast<int>(starts.size())) IndexError(index);
    if (index == static_cast<int>(starts.size())) {
        // Appending: the caret ends behind the new line.
        bool open = !t.empty() && t.back() != '\n';
        memo_.Append((open ? "\r\n" : "") + s + "\r\n");
        return;
    }
    // The new line and its break go in at the start of line index, so the old line moves down one.
    memo_.ReplaceText(t, starts[static_cast<size_t>(index)], starts[static_cast<size_t>(index)], s + "\r\n");
}

void TMemoStrings::Delete(int index)
{
    std::string t = memo_.Caption();
    auto starts = LineStarts(t);
    if (index < 0 || index >= static_cast<int>(starts.size())) IndexError(index);
    size_t end, next;
    LineExtent(t, starts, static_cast<size_t>(index), end, next);
    memo_.ReplaceText(t, starts[static_cast<size_t>(index)], next, "");
}

void TMemoStrings::Clear() { memo_.SetCaption(""); }

std::string TMemoStrings::Text() const { return memo_.Caption(); }

void TMemoStrings::SetText(const std::string& text) { memo_.SetCaption(text); }

void TMemoStrings::BeginUpdate() { ++memo_.updateCount_; }

void TMemoStrings::EndUpdate()
{
    // An EndUpdate with no open update does nothing. Only the outermost EndUpdate applies what was
    // collected.
    if (memo_.updateCount_ == 0 || --memo_.updateCount_ > 0) return;
    memo_.ApplyPending();
}

TQuietChange::TQuietChange(HWND window) : window_(window)
{
    // WS_VISIBLE is cleared in the style directly, so the window is not painted while its text
    // changes. A window that is already invisible is left alone, and hidden_ stays false so the
    // destructor does nothing.
    const LONG_PTR style = GetWindowLongPtrA(window_, GWL_STYLE);
    if (!(style & WS_VISIBLE)) return;
    SetWindowLongPtrA(window_, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
    hidden_ = true;
}

TQuietChange::~TQuietChange()
{
    if (!hidden_) return;
    SetWindowLongPtrA(window_, GWL_STYLE, GetWindowLongPtrA(window_, GWL_STYLE) | WS_VISIBLE);
    // Its children too: one shown meanwhile was not painted, its parent being invisible.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(*this)
{
    width_ = 185;
    height_ = 89;
}

void TCustomMemo::CreateParams(TCreateParams& p)
{
    TCustomEdit::CreateParams(p);
    // A multiline edit wraps words only without ES_AUTOHSCROLL, so that style is taken out here
    // and added back only when there is no word wrap or there is a horizontal bar.
    p.style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    p.style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    if (!wordWrap_ || scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) p.style |= ES_AUTOHSCROLL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) p.style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) p.style |= WS_HSCROLL;
}

void TCustomMemo::CreateWnd()
{
    TCustomEdit::CreateWnd();
    // A maxLength_ of zero sends EM_LIMITTEXT with 0, which raises the edit control's text limit
    // to its maximum.
    if (!maxLength_) SendMessageA(handle_, EM_LIMITTEXT, 0, 0);
}

void TCustomMemo::DestroyWnd()
{
    // After ClearAnew sets dropText_, TCustomEdit::DestroyWnd is not called and caption_ is
    // emptied, so the recreated window starts with no text. The flag is reset for later
    // recreations.
    if (!dropText_) {
        TCustomEdit::DestroyWnd();
        return;
    }
    dropText_ = false;
    caption_.clear();
}

// Without a window, the text is simply emptied. With one, everything held for an open update is
// dropped first, so that none of it is applied to the new window.
void TCustomMemo::ClearAnew()
{
    if (!handle_) {
        SetCaption("");
        return;
    }
    pending_.clear();
    pendingSize_ = 0;
    heldCut_ = 0;
    appendAfterCut_ = false;
    scrollPending_ = false;
    replacePending_ = false;
    replacement_.clear();
    dropText_ = true;
    RecreateWnd();
}

void TCustomMemo::Append(const std::string& text)
{
    if (!handle_) {
        caption_ += text;
        return;
    }
    // Inside an update the text is only collected, and EndUpdate applies it. Outside one it goes
    // into the window at once.
    if (Updating()) {
        Collect({text});
        return;
    }
    TQuietChange quiet(handle_);
    ApplyAppend({text});
}

void TCustomMemo::Collect(TPendingAppend append)
{
    // This records whether this append came while a cut was held. ApplyPending then makes that cut
    // before the appends rather than after them.
    appendAfterCut_ = heldCut_ > 0;
    // pendingSize_ adds up the collected text's ShownSize, so GetTextLen does not need to join the
    // text.
    pendingSize_ += ShownSize(append.text);
    // Appends in a row in the same colour (or none) make one.
    if (!pending_.empty() && append.colored == pending_.back().colored &&
        (!append.colored || append.color == pending_.back().color))
        pending_.back().text += append.text;
    else pending_.push_back(std::move(append));
}

void TCustomMemo::ApplyAppend(const TPendingAppend& append)
{
    // With an empty selection at the end, EM_REPLACESEL inserts there and leaves the caret behind
    // the new text.
    int end = GetWindowTextLengthA(handle_);
    SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(append.text.c_str()));
}

void TCustomMemo::ApplyAppends(const std::vector<TPendingAppend>& appends, size_t first)
{
    for (; first < appends.size(); ++first)
        ApplyAppend(appends[first]);
}

void TCustomMemo::ApplyPending()
{
    // All held state is moved out and reset before the window is touched, so a nested call finds
    // nothing left to apply.
    std::vector<TPendingAppend> pending;
    pending.swap(pending_);
    pendingSize_ = 0;
    const bool scroll = scrollPending_;
    scrollPending_ = false;
    const bool replace = replacePending_;
    replacePending_ = false;
    std::string text;
    text.swap(replacement_);
    const size_t cut = heldCut_;
    heldCut_ = 0;
    // Without a window, the held state is discarded here because it has already been reset.
    if (!handle_ || (pending.empty() && !scroll && !replace && !cut)) return;
    TQuietChange quiet(handle_);
    // A cut made before the last append goes first; the caret ends behind the appends, as it
    // would have. A cut after them goes last and leaves the caret at the start.
    if (cut && appendAfterCut_) DeleteStart(cut);
    size_t first = 0;
    if (replace) {
        // The held text and the appends after it as one text; the caret behind them, in view,
        // as the appends would have left it.
        for (; first < pending.size() && !pending[first].colored; ++first)
            text += pending[first].text;
        // The base SetCaption is used because the memo's own one could hold the text again while
        // an update is still open (ReplaceText calls this method during one).
        TCustomEdit::SetCaption(text);
        if (first > 0) {
            const int end = GetWindowTextLengthA(handle_);
            SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(end), end);
            SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
        }
    }
    ApplyAppends(pending, first);
    // heldCut_ counts only bytes that were in the window (ReplaceText caps it there), so deleting
    // from offset 0 after the appends removes the same bytes.
    if (cut && !appendAfterCut_) DeleteStart(cut);
    appendAfterCut_ = false;
    // Scrolling comes last, so the caret is brought into view wherever the earlier steps left it.
    if (scroll) SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
}

void TCustomMemo::DeleteStart(size_t bytes) { DeleteBytes(WindowText(), 0, bytes); }

std::string TCustomMemo::WindowText() const
{
    // During an update with a window, the text is fetched once and kept, so the repeated Caption
    // reads of Lines calls do not fetch it each time.
    if (!Updating() || !handle_) return TCustomEdit::Caption();
    if (!windowTextKept_) {
        windowText_ = TCustomEdit::Caption();
        windowTextKept_ = true;
    }
    return windowText_;
}

void TCustomMemo::WndProc(TMessage& m)
{
    // Any message that is not a pure read could change the text, so the kept copy is dropped
    // before the edit handles it.
    if (windowTextKept_ && !ReadsText(m.Msg)) {
        windowTextKept_ = false;
        windowText_.clear();
    }
    TCustomEdit::WndProc(m);
}

void TCustomMemo::DeleteBytes(const std::string& text, size_t from, size_t to)
{
    // Byte offsets go through CharIndex, and replacing the selection with an empty string deletes
    // it.
    SelectRange(CharIndex(text, from), CharIndex(text, to));
    SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

std::string TCustomMemo::Caption() const
{
    // Caption is the text as it will stand after the update. For example, a window holding
    // "ab\r\ncd\r\n" with heldCut_ 4 and collected "ef" gives "cd\r\nef".
    std::string text = replacePending_ ? replacement_ : WindowText().substr(heldCut_);
    for (const TPendingAppend& append : pending_)
        text += append.text;
    return text;
}

void TCustomMemo::SetCaption(const std::string& caption)
{
    // A new text replaces both the collected appends and any held cut, so these are dropped in
    // every case.
    pending_.clear();
    pendingSize_ = 0;
    heldCut_ = 0;
    if (!handle_) {
        TCustomEdit::SetCaption(caption);
        return;
    }
    // During an update, and when HoldsReplacement allows it, the text is held until EndUpdate and
    // applied there together with the appends that follow it.
    if (Updating() && HoldsReplacement()) {
        replacePending_ = true;
        replacement_ = caption;
        return;
    }
    replacePending_ = false;
    replacement_.clear();
    TQuietChange quiet(handle_);
    TCustomEdit::SetCaption(caption);
}

int TCustomMemo::GetTextLen() const
{
    // The length is worked out without joining the text. For example, a window of 10 bytes with
    // heldCut_ 4 and pendingSize_ 3 gives 9.
    const size_t window = replacePending_ ? replacement_.size()
                          : handle_       ? static_cast<size_t>(GetWindowTextLengthA(handle_))
                                          : caption_.size();
    return static_cast<int>(window - heldCut_ + pendingSize_);
}

void TCustomMemo::ReplaceBytes(size_t from, size_t to, const std::string& with)
{
    // The offsets refer to Caption, so they count the collected appends and leave out any held
    // cut.
    ReplaceText(Caption(), from, to, with);
}

void TCustomMemo::ReplaceText(const std::string& text, size_t from, size_t to, const std::string& with)
{
    if (!handle_) {
        caption_ = text.substr(0, from) + with + text.substr(to);
        return;
    }
    size_t collected = 0;
    for (const TPendingAppend& append : pending_)
        collected += append.text.size();
    // window is the part of text that came from the window. For example, a 10-byte text with 4
    // collected bytes has a window part of 6.
    const size_t window = text.size() - collected;
    // A cut is held only when an update is open, it deletes from offset 0, no replacement is held,
    // it lies within the text, and there is window text left or a cut already held.
    if (Updating() && from == 0 && with.empty() && !replacePending_ && to <= text.size() && (window || heldCut_)) {
        // The start of the window's text deleted (a log trimmed at its top): held with the
        // collected text, so that both make one change of the window at the end; collected
        // text that goes with it never reaches the window.
        heldCut_ += std::min(to, window);
        // For example, with window 6 and to 8, heldCut_ grows by 6 and the first 2 collected bytes
        // are trimmed from the front of pending_, with pendingSize_ reduced to match.
        for (size_t rest = to > window ? to - window : 0; rest > 0;) {
            TPendingAppend& first = pending_.front();
            const size_t part = std::min(rest, first.text.size());
            pendingSize_ -= ShownSize(first.text.substr(0, part));
            first.text.erase(0, part);
            if (first.text.empty()) pending_.erase(pending_.begin());
            rest -= part;
        }
        // The cut is now the latest change, so ApplyPending applies it after the appends.
        appendAfterCut_ = false;
        return;
    }
    // The offsets count the collected text too: it goes into the window first.
    ApplyPending();
    TQuietChange quiet(handle_);
    if (with.empty()) {
        DeleteBytes(text, from, to);
        return;
    }
    SelectRange(CharIndex(text, from), CharIndex(text, to));
    SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with.c_str()));
}

bool TCustomMemo::ReadsText(UINT msg)
{
    switch (msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_PRINT:
    case WM_PRINTCLIENT:
    case EM_GETTEXTEX:
    case EM_GETTEXTLENGTHEX:
    case EM_GETTEXTRANGE:
    case EM_STREAMOUT:
    case EM_GETLINE:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
    case EM_GETSEL:
    case EM_EXGETSEL:
    case EM_GETSELTEXT:
    case EM_GETFIRSTVISIBLELINE:
    case EM_GETSCROLLPOS:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
    case EM_GETCHARFORMAT:
    case EM_FINDTEXT:
    case EM_FINDTEXTEX:
        return true;
    default:
        return false;
    }
}

bool TCustomMemo::ShowsOrChangesText(UINT msg)
{
    // The set is every reading message plus key and mouse input, painting, setting text,
    // selection, scrolling and character format.
    if (ReadsText(msg)) return true;
    if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) return true;
    switch (msg) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_SETTEXT:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case EM_SETSEL:
    case EM_EXSETSEL:
    case EM_REPLACESEL:
    case EM_SCROLLCARET:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SETSCROLLPOS:
    case EM_SETCHARFORMAT:
        return true;
    default:
        return false;
    }
}

// Byte offsets are passed on unchanged as character indices, and the text is not used.
int TCustomMemo::CharIndex(const std::string&, size_t offset) const { return static_cast<int>(offset); }

void TCustomMemo::SelectRange(int from, int to) { SendMessageA(handle_, EM_SETSEL, static_cast<WPARAM>(from), to); }

int TCustomMemo::LineStart(int line) const
{
    return handle_ ? static_cast<int>(SendMessageA(handle_, EM_LINEINDEX, static_cast<WPARAM>(line), 0)) : 0;
}

int TCustomMemo::CaretLine() const
{
    if (!handle_) return 0;
    return static_cast<int>(SendMessageA(handle_, EM_LINEFROMCHAR, static_cast<WPARAM>(SelStart()), 0));
}

POINT TCustomMemo::CaretPos() const
{
    int line = CaretLine();
    // The x value is the caret's column within its line. For example, SelStart 12 on a line
    // starting at 10 gives {2, line}.
    return POINT{SelStart() - LineStart(line), line};
}

int TCustomMemo::FirstVisibleLine() const
{
    return handle_ ? static_cast<int>(SendMessageA(handle_, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

void TCustomMemo::ScrollToCaret()
{
    if (!handle_) return;
    // During an update, the scroll is deferred to the end of ApplyPending, after the collected
    // text is in place.
    if (Updating()) {
        scrollPending_ = true;
        return;
    }
    TQuietChange quiet(handle_);
    SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
}

void TCustomMemo::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Lines") || SameText(name, "Lines.Strings")) {
        std::string text;
        for (const auto& l : v.items)
            text += l + "\r\n";
        SetCaption(text);
    } else if (SameText(name, "ScrollBars")) {
        scrollBars_ = static_cast<TScrollStyle>(IdentToInt(v, kScrollStyles, name));
    } else if (SameText(name, "HideScrollBars")) {
        hideScrollBars_ = v.AsBool();
    } else if (SameText(name, "WordWrap")) {
        wordWrap_ = v.AsBool();
    } else if (SameText(name, "WantTabs")) {
        wantTabs_ = v.AsBool();
    } else if (SameText(name, "WantReturns")) {
    } else {
        // WantReturns is taken above without changing anything, since CreateParams always sets
        // ES_WANTRETURN. Every other name falls through to the edit.
        TCustomEdit::SetProperty(name, v);
    }
}
