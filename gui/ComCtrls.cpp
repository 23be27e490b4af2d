/*
 * Implements three common controls on their Windows classes. TMaskEdit filters typed and pasted
 * characters against its mask's input places. When the focus leaves an unfilled field, it arms a
 * timer whose later tick checks the field and refuses it with EDBEditError, and exitPending_ names
 * the field that holds this pending check. TRichEdit appends coloured lines singly or batched as
 * an RTF stream, deletes text in steps of lines, and prints ranges through EM_FORMATRANGE or its
 * own line drawing. TDateTimePicker keeps its value in value_ while it has no window.
 */
#include "gui/ComCtrls.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "gui/Forms.h"
#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/SysUtils.h"

// ---- TMaskEdit

namespace {
// Keeps only the mask characters that stand for input places, taken from the part before the first
// ';'. For example, "00/00;1;_" gives "0000", so SetEditMask sets a length limit of 4.
std::string InputPositions(const std::string& mask)
{
    std::string m = mask.substr(0, mask.find(';'));
    std::string positions;
    for (char c : m)
        if (std::string("09LlAaCc#").find(c) != std::string::npos) positions += c;
    return positions;
}
} // namespace

void TMaskEdit::SetEditMask(const std::string& mask)
{
    mask_ = mask;
    SetMaxLength(static_cast<int>(InputPositions(mask).size()));
}

// With no places any character passes, and past the last place none does. '0', '9' and '#' take
// digits, and '9' and '#' also take a blank. L/l take letters as IsCharAlphaA judges them, A/a
// take letters or digits, and C/c take anything.
bool TMaskEdit::Accepts(size_t position, char c) const
{
    std::string p = InputPositions(mask_);
    if (p.empty()) return true;
    if (position >= p.size()) return false;
    bool digit = c >= '0' && c <= '9';
    bool letter = IsCharAlphaA(c) != 0;
    switch (p[position]) {
    case '0':
    case '9':
    case '#':
        return digit || (p[position] != '0' && c == ' ');
    case 'L':
    case 'l':
        return letter;
    case 'A':
    case 'a':
        return letter || digit;
    default:
        return true;
    }
}

// Pads with blanks to the number of places, so a 4-place field holding "12" reads "12  ".
std::string TMaskEdit::Caption() const
{
    std::string t = TCustomEdit::Caption();
    size_t n = InputPositions(mask_).size();
    if (t.size() < n) t += std::string(n - t.size(), ' ');
    return t;
}

// Places past the end of the text count as blanks. A blank fails only at a required place (an
// upper-case letter or '0'), and any other character must pass Accepts. Text longer than the
// places fails at the first index beyond them. For example, mask "009" with text "1 " fails at 1.
size_t TMaskEdit::FirstFailingPlace(const std::string& text) const
{
    const std::string places = InputPositions(mask_);
    if (places.empty()) return std::string::npos;
    for (size_t i = 0; i < std::max(places.size(), text.size()); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (i >= places.size()) return i;
        const bool required = std::isupper(static_cast<unsigned char>(places[i])) || places[i] == '0';
        if (c == ' ' ? required : !Accepts(i, c)) return i;
    }
    return std::string::npos;
}

bool TMaskEdit::IsFilled() const { return FirstFailingPlace(TCustomEdit::Caption()) == std::string::npos; }

namespace {

// While a refused field takes the focus back, the control it is taken from was not left by
// the user: its own text is not checked for that.
bool refocusing = false;

// When every place is '0' the message names the digit count, for example 3 for "000"; otherwise it
// quotes the mask without its ';' parts.
std::string MaskMessage(const std::string& text, const std::string& mask)
{
    const std::string places = InputPositions(mask);
    const bool digits = places.find_first_not_of('0') == std::string::npos;
    const std::string wanted = digits ? std::to_string(places.size()) + (places.size() == 1 ? " Ziffer" : " Ziffern")
                                      : "eine Eingabe nach der Maske \"" + mask.substr(0, mask.find(';')) + "\"";
    return "Ungültiger Eingabewert \"" + text + "\": das Feld verlangt " + wanted + ".";
}

// Whether a mouse button is held on a window of this thread (a click that has not ended yet).
bool MouseHeld()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // hwndCapture is set while a window of this thread holds the mouse capture, as during a
    // pressed button.
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCapture;
}

constexpr UINT_PTR kExitCheckTimer = 0x4D45; // "ME"

} // namespace

void TMaskEdit::ValidateEdit()
{
    const std::string text = TCustomEdit::Caption();
    const size_t failing = FirstFailingPlace(text);
    if (failing == std::string::npos) return;
    // One refusal at a time: a field left before this one was checked is not checked again.
    if (exitPending_) exitPending_->DisarmExitCheck();
    // With refocusing set, the CM_EXIT that SetFocus causes in the field being left does not arm
    // that field's check. The flag is reset even if SetFocus throws, and the caret goes to the
    // failing place, clamped to the text's end.
    if (handle_ && CanFocus()) {
        refocusing = true;
        try {
            SetFocus();
        } catch (...) {
            refocusing = false;
            throw;
        }
        refocusing = false;
        SetSelStart(static_cast<int>(std::min(failing, text.size())));
    }
    MessageBeep(MB_OK);
    // The beep and exception come even when the field has no window or cannot take the focus; the
    // message quotes the padded Caption.
    throw EDBEditError(MaskMessage(Caption(), mask_));
}

void TMaskEdit::Paste()
{
    std::string pasted;
    // The CF_TEXT data is copied while it is locked; an empty or unavailable clipboard does
    // nothing.
    if (OpenClipboard(handle_)) {
        if (HANDLE data = GetClipboardData(CF_TEXT))
            if (const auto* text = static_cast<const char*>(GlobalLock(data))) {
                pasted = text;
                GlobalUnlock(data);
            }
        CloseClipboard();
    }
    if (pasted.empty()) return;
    const std::string text = TCustomEdit::Caption();
    const auto start = static_cast<size_t>(std::max(SelStart(), 0));
    // Negative selection values count as 0 and the length is clamped to the text after start, so
    // text.size() - length cannot wrap below.
    const size_t length =
        std::min(static_cast<size_t>(std::max(SelLength(), 0)), text.size() - std::min(start, text.size()));
    // Every character at the place it lands on, and the whole text within the mask's places.
    bool fits = text.size() - length + pasted.size() <= InputPositions(mask_).size();
    // Each pasted character is tested at the place it will occupy. For example, mask "0000", text
    // "12", no selection and "345" pasted gives 2 - 0 + 3 = 5 > 4, so the paste is refused.
    for (size_t i = 0; fits && i < pasted.size(); ++i)
        fits = Accepts(start + i, pasted[i]);
    if (!fits) {
        MessageBeep(MB_OK);
        return;
    }
    SendMessageA(handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
}

void TMaskEdit::ArmExitCheck()
{
    // At most one field holds a pending check, so the previous holder's timer is killed before
    // this field takes over.
    if (exitPending_ && exitPending_ != this) exitPending_->DisarmExitCheck();
    exitPending_ = this;
    SetTimer(handle_, kExitCheckTimer, USER_TIMER_MINIMUM, nullptr);
}

void TMaskEdit::DisarmExitCheck()
{
    // Only the holder clears the check, and the timer is killed only while a window exists.
    if (exitPending_ != this) return;
    exitPending_ = nullptr;
    if (handle_) KillTimer(handle_, kExitCheckTimer);
}

void TMaskEdit::CheckExit()
{
    // Disarmed first because a Windows timer keeps firing until it is killed.
    DisarmExitCheck();
    TForm* form = GetParentForm(this);
    const HWND focus = GetFocus();
    // Left for another control of the same shown form; not when the form went away, the click
    // checked the field itself (the focus is back), or another window has the focus.
    if (!form || !form->HandleAllocated() || !IsWindowVisible(form->Handle()) || !focus || focus == handle_ ||
        !IsChild(form->Handle(), focus) || !IsWindowVisible(handle_) || !IsWindowEnabled(handle_))
        return;
    ValidateEdit();
}

void TMaskEdit::WndProc(TMessage& m)
{
    // Only printable keys of a masked field are filtered here. OnKeyPress runs first and may
    // change the key, or zero it to drop it. The resulting key must fit the place at the caret and
    // goes straight to DefaultHandler, bypassing TCustomEdit::WndProc.
    if (m.Msg == WM_CHAR && static_cast<unsigned char>(m.WParam) >= ' ' && !mask_.empty()) {
        char key = static_cast<char>(m.WParam);
        if (OnKeyPress) {
            OnKeyPress(this, key);
            if (!key) return;
        }
        if (!Accepts(static_cast<size_t>(SelStart()), key)) {
            MessageBeep(MB_OK);
            return;
        }
        m.WParam = static_cast<unsigned char>(key);
        DefaultHandler(m);
        return;
    }
    if (m.Msg == WM_PASTE && !mask_.empty() && !readOnly_) return Paste();
    if (m.Msg == CM_EXIT && !mask_.empty() && !refocusing && handle_ && !IsFilled()) {
        // Checked once the click that moved the focus is over: a timer comes after the mouse
        // messages waiting in the queue.
        ArmExitCheck();
    } else if (m.Msg == CM_ENTER) {
        DisarmExitCheck();
    } else if (m.Msg == WM_TIMER && m.WParam == kExitCheckTimer) {
        // A tick left over from a check that another field took over kills the timer. While a
        // mouse button is still held the check waits for a later tick, and these ticks never reach
        // the base WndProc.
        if (exitPending_ != this) KillTimer(handle_, kExitCheckTimer);
        else if (!MouseHeld()) CheckExit();
        return;
    }
    TCustomEdit::WndProc(m);
}

TMaskEdit::~TMaskEdit()
{
    // Clears the shared pointer so no later call goes through it to this field.
    if (exitPending_ == this) exitPending_ = nullptr;
}

void TMaskEdit::DestroyWnd()
{
    // Runs before the base DestroyWnd, while handle_ still exists for KillTimer.
    DisarmExitCheck();
    TCustomEdit::DestroyWnd();
}

void TMaskEdit::SetProperty(const std::string& name, const TPropValue& v)
{
    // EditMask goes through SetEditMask so the length limit follows the mask.
    if (SameText(name, "EditMask")) SetEditMask(v.AsString());
    else TCustomEdit::SetProperty(name, v);
}

// ---- TRichEdit

TRichEdit::TRichEdit(TComponent* owner) : TCustomMemo(owner)
{
    // The library that provides the rich edit window class is loaded once, on the first
    // construction, and stays loaded.
    static HMODULE riched = LoadLibraryA("riched20.dll");
    (void)riched;
}

void TRichEdit::CreateParams(TCreateParams& p)
{
    TCustomMemo::CreateParams(p);
    p.className = RICHEDIT_CLASSA;
    // When hideScrollBars_ is false, ES_DISABLENOSCROLL keeps the scroll bars shown but disabled.
    if (!hideScrollBars_) p.style |= ES_DISABLENOSCROLL;
}

void TRichEdit::CreateWnd()
{
    TCustomMemo::CreateWnd();
    SendMessageA(handle_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    if (undoLimit_ >= 0) SendMessageA(handle_, EM_SETUNDOLIMIT, static_cast<WPARAM>(undoLimit_), 0);
    SetSelColor(font_.Color());
}

void TRichEdit::SetUndoLimit(int limit)
{
    undoLimit_ = limit;
    if (handle_) SendMessageA(handle_, EM_SETUNDOLIMIT, static_cast<WPARAM>(limit), 0);
}

int TRichEdit::TextLength() const
{
    // Without a window the caption's bytes are counted; with one, GTL_PRECISE gives an exact
    // character count in the ANSI code page.
    if (!handle_) return static_cast<int>(caption_.size());
    GETTEXTLENGTHEX g{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return static_cast<int>(SendMessageA(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g), 0));
}

// Prints characters from..to into a rectangle in twips (1440 per inch) and returns the first
// character not printed, so a caller pages by passing it back as from. A negative or too large to
// means the end of the text.
int TRichEdit::FormatRange(HDC dc, const RECT& twips, int from, int to)
{
    HandleNeeded();
    const int length = TextLength();
    if (to < 0 || to > length) to = length;
    FORMATRANGE fr{};
    fr.hdc = dc;
    fr.hdcTarget = dc;
    fr.rc = twips;
    fr.rcPage = twips;
    fr.chrg.cpMin = from;
    fr.chrg.cpMax = to;
    const LRESULT next = SendMessageA(handle_, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr));
    // The control keeps cached information about the device until told to drop it.
    SendMessageA(handle_, EM_FORMATRANGE, FALSE, 0);
    // Progress, or an empty range, is taken as the control's answer; only no progress on a
    // non-empty range falls back to DrawRange.
    if (next > from || from >= to) return static_cast<int>(next);
    // A control that renders nothing (Wine's answers EM_FORMATRANGE with 0): the characters
    // are drawn here, line by line in the control's font, tabs every half inch, cut at the
    // rectangle's right edge; a line that does not fit below the others ends the range.
    return DrawRange(dc, twips, from, to);
}

int TRichEdit::DrawRange(HDC dc, const RECT& twips, int from, int to)
{
    // Twips become device pixels; for example, 1440 twips at 96 dpi is 96 pixels. The font height
    // scales the point size to the device, so 10 points at 600 dpi is 83 pixels.
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const RECT area{MulDiv(twips.left, dpiX, 1440), MulDiv(twips.top, dpiY, 1440), MulDiv(twips.right, dpiX, 1440),
                    MulDiv(twips.bottom, dpiY, 1440)};
    LOGFONTA lf{};
    GetObjectA(font_.Handle(), sizeof lf, &lf);
    lf.lfHeight = -MulDiv(font_.Size(), dpiY, 72);
    lf.lfWidth = 0;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, ColorToRGB(font_.Color()));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const int tabWidth = dpiX / 2;

    // The control's characters: a line break is one character ("\r").
    std::string text(static_cast<size_t>(TextLength()) + 1, '\0');
    GETTEXTEX gt{};
    gt.cb = static_cast<DWORD>(text.size());
    gt.flags = GT_DEFAULT;
    gt.codepage = CP_ACP;
    // The buffer has room for the terminator and is cut to the count that EM_GETTEXTEX returns,
    // and to is clamped to that count.
    text.resize(static_cast<size_t>(
        SendMessageA(handle_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt), reinterpret_cast<LPARAM>(text.data()))));
    if (to > static_cast<int>(text.size())) to = static_cast<int>(text.size());

    int next = from;
    int y = area.top;
    // SaveDC keeps the caller's clipping, which RestoreDC brings back after the lines are clipped
    // to the area.
    SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    while (next < to) {
        // A line that would cross the bottom ends the range unless it is the first, which is drawn
        // even if cut off, so each call makes progress.
        if (y + lineHeight > area.bottom && y > area.top) break;
        int end = next;
        while (end < to && text[static_cast<size_t>(end)] != '\r' && text[static_cast<size_t>(end)] != '\n')
            ++end;
        const std::string line = text.substr(static_cast<size_t>(next), static_cast<size_t>(end - next));
        TabbedTextOutA(dc, area.left, y, line.c_str(), static_cast<int>(line.size()), 1, const_cast<int*>(&tabWidth),
                       area.left);
        y += lineHeight;
        next = end;
        if (next < to && text[static_cast<size_t>(next)] == '\r') ++next;
        if (next < to && text[static_cast<size_t>(next)] == '\n') ++next;
    }
    RestoreDC(dc, -1);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return next;
}

void TRichEdit::SetSelColor(TColor c)
{
    // Colours the selection, or with an empty selection the text typed next at the caret.
    if (!handle_) return;
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = ColorToRGB(c);
    SendMessageA(handle_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

void TRichEdit::AppendLine(const std::string& line, TColor color)
{
    HandleNeeded();
    // A line break goes before the line only when the control already has text. While updating,
    // the append is collected; otherwise it is applied at once inside a TQuietChange scope.
    TPendingAppend append{(GetTextLen() > 0 ? "\r\n" : "") + line, color, true};
    if (Updating()) {
        Collect(std::move(append));
        return;
    }
    TQuietChange quiet(handle_);
    ApplyAppend(append);
}

// Inserts at the empty end selection in the given colour, then sets the new end to the font colour
// so later typing is not coloured. Uncoloured appends take the memo's own path.
void TRichEdit::ApplyAppend(const TPendingAppend& append)
{
    if (!append.colored) {
        TCustomMemo::ApplyAppend(append);
        return;
    }
    int end = TextLength();
    CHARRANGE r{end, end};
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    SetSelColor(append.color);
    SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(append.text.c_str()));
    end = TextLength();
    r = CHARRANGE{end, end};
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    SetSelColor(font_.Color());
}

namespace {

// Refers to the RTF text, which must outlive the EM_STREAMIN call, and counts the bytes already
// handed over.
struct TStreamSource {
    const std::string& text;
    size_t read = 0;
};

// Copies up to size bytes from where the last call stopped. A count of 0 tells the control the
// text has ended, and the return value 0 reports no error.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    auto& source = *reinterpret_cast<TStreamSource*>(cookie);
    const size_t n = std::min(static_cast<size_t>(size), source.text.size() - source.read);
    std::memcpy(buffer, source.text.data() + source.read, n);
    source.read += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// A text as RTF characters: a line break (CR LF, a lone CR or LF) as a paragraph, a tab as a
// tab, the RTF's own characters escaped, the others of code page 1252 as hex.
void AddRtfText(std::string& rtf, const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rtf += "\\par ";
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            rtf += "\\'";
            // For example, the byte 0xE4 becomes \'e4; control bytes other than breaks and tabs
            // are written the same way.
            rtf += hex[c >> 4];
            rtf += hex[c & 15];
        } else {
            rtf += static_cast<char>(c);
        }
    }
}

bool EndsInLineBreak(const std::string& text) { return !text.empty() && (text.back() == '\r' || text.back() == '\n'); }

} // namespace

void TRichEdit::ApplyAppends(const std::vector<TPendingAppend>& appends, size_t first)
{
    while (first < appends.size()) {
        // The coloured appends in a row from here; a line break at the stream's end would be
        // taken as the end of its last paragraph, so such an append goes on its own.
        size_t last = first;
        while (last < appends.size() && appends[last].colored && !EndsInLineBreak(appends[last].text))
            ++last;
        // Fewer than two coloured appends in a row, an uncoloured append, or one ending in a break
        // goes through ApplyAppend alone.
        if (last - first < 2) {
            ApplyAppend(appends[first]);
            ++first;
            continue;
        }
        std::vector<COLORREF> colours;
        std::string body;
        for (size_t i = first; i < last; ++i) {
            // Each distinct RGB gets one colour table entry, numbered from 1 because entry 0
            // (empty before the first ';') is the default. For example, red, blue, red give \cf1,
            // \cf2, \cf1 over a two-entry table.
            const COLORREF colour = ColorToRGB(appends[i].color);
            auto at = std::find(colours.begin(), colours.end(), colour);
            if (at == colours.end()) at = colours.insert(colours.end(), colour);
            body += "\\cf" + std::to_string(at - colours.begin() + 1) + ' ';
            AddRtfText(body, appends[i].text);
        }
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1252{\\colortbl ;";
        for (const COLORREF colour : colours)
            rtf += "\\red" + std::to_string(GetRValue(colour)) + "\\green" + std::to_string(GetGValue(colour)) +
                   "\\blue" + std::to_string(GetBValue(colour)) + ';';
        rtf += '}' + body + '}';
        int end = TextLength();
        CHARRANGE r{end, end};
        SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        TStreamSource source{rtf};
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadStream};
        // SFF_SELECTION inserts the RTF at the empty end selection instead of replacing the whole
        // text.
        SendMessageA(handle_, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
        end = TextLength();
        r = CHARRANGE{end, end};
        SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        SetSelColor(font_.Color());
        first = last;
    }
}

size_t TRichEdit::ShownSize(const std::string& text) const
{
    // Counts a CR LF, a lone CR or a lone LF as 2 and any other byte as 1, so "a\nb" and "a\r\nb"
    // both give 4.
    size_t size = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        size += text[i] == '\r' || text[i] == '\n' ? 2 : 1;
    }
    return size;
}

int TRichEdit::CharIndex(const std::string& text, size_t offset) const
{
    // Maps a byte offset to the control's character index, where a CR LF is one character, by
    // skipping each pair's CR. For example, offset 3 in "a\r\nb" gives 2.
    int index = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++index;
    return index;
}

void TRichEdit::SelectRange(int from, int to)
{
    CHARRANGE r{from, to};
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

// The lines a rich edit deletes in one step: under Wine deleting 900 lines of 1200 at once takes
// 30 times as long as deleting 100 of them, the cost growing with the square of the lines.
constexpr int DeleteStepLines = 32;

void TRichEdit::DeleteBytes(const std::string& text, size_t from, size_t to)
{
    // text is the control's content, and each step deletes at start because the remaining text
    // moves up. step counts control characters, so a CR LF adds 1. For example, a range with 70
    // line breaks goes as 32 breaks, then 32 more, then the rest.
    const int start = CharIndex(text, from);
    int step = 0, breaks = 0;
    for (size_t i = from; i < to && i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        ++step;
        if ((text[i] == '\r' || text[i] == '\n') && ++breaks == DeleteStepLines) {
            SelectRange(start, start + step);
            SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
            step = breaks = 0;
        }
    }
    if (step == 0) return;
    SelectRange(start, start + step);
    SendMessageA(handle_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

COLORREF TRichEdit::ColorAt(int position)
{
    // Reads the colour of the single character at position by selecting it, then restores the
    // caller's selection.
    HandleNeeded();
    CHARRANGE keep{};
    SendMessageA(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    CHARRANGE r{position, position + 1};
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT2A cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    SendMessageA(handle_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessageA(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    return cf.crTextColor;
}

void TRichEdit::SetProperty(const std::string& name, const TPropValue& v)
{
    // PlainText and HideSelection are accepted from descriptions and ignored.
    if (SameText(name, "PlainText") || SameText(name, "HideSelection")) {
    } else TCustomMemo::SetProperty(name, v);
}

// ---- TDateTimePicker

namespace {
void ToSystemTime(TDateTime v, SYSTEMTIME& st)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDate(v, y, mo, d);
    DecodeTime(v, h, mi, s, ms);
    // The zeroed struct leaves milliseconds and the day of the week at 0.
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
}
} // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), value_(Now())
{
    static bool init = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
        return InitCommonControlsEx(&icc) != 0;
    }();
    (void)init;
    width_ = 186;
    height_ = 21;
    tabStop_ = true;
}

void TDateTimePicker::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = DATETIMEPICK_CLASSA;
    // kind_ chooses the style here and the display format in CreateWnd.
    p.style |= kind_ == dtkTime ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT;
}

void TDateTimePicker::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageA(handle_, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(kind_ == dtkTime ? "HH:mm:ss" : "dd.MM.yyyy"));
    SetDateTime(value_);
}

TDateTime TDateTimePicker::DateTime() const
{
    // Without a window, or when the control reports no valid time, value_ is returned;
    // milliseconds are dropped either way.
    if (!handle_) return value_;
    SYSTEMTIME st{};
    if (SendMessageA(handle_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return value_;
    return EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, 0);
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    value_ = value;
    if (!handle_) return;
    SYSTEMTIME st;
    ToSystemTime(value, st);
    SendMessageA(handle_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

// Date is the whole-day part and Time the fraction, since TDateTime counts days; for example,
// 45000.75 has the date 45000 and the time 18:00.
TDateTime TDateTimePicker::Date() const { return std::floor(DateTime()); }

void TDateTimePicker::SetDate(TDateTime value)
{
    TDateTime t = DateTime();
    SetDateTime(std::floor(value) + (t - std::floor(t)));
}

TDateTime TDateTimePicker::Time() const
{
    TDateTime t = DateTime();
    return t - std::floor(t);
}

void TDateTimePicker::SetTime(TDateTime value) { SetDateTime(Date() + (value - std::floor(value))); }

void TDateTimePicker::WndProc(TMessage& m)
{
    // Every notification is consumed here; only DTN_DATETIMECHANGE refreshes value_ and calls
    // OnChange.
    if (m.Msg == CN_NOTIFY) {
        auto* nh = reinterpret_cast<NMHDR*>(m.LParam);
        if (nh->code == DTN_DATETIMECHANGE) {
            value_ = DateTime();
            if (OnChange) OnChange(this);
        }
        return;
    }
    TWinControl::WndProc(m);
}

void TDateTimePicker::SetProperty(const std::string& name, const TPropValue& v)
{
    // An unknown Kind name falls back to a date picker, and DateFormat, DateMode and CalAlignment
    // are accepted and ignored.
    if (SameText(name, "Kind")) kind_ = SameText(v.AsIdent(), "dtkTime") ? dtkTime : dtkDate;
    else if (SameText(name, "Date")) SetDate(v.AsFloat());
    else if (SameText(name, "Time")) SetTime(v.AsFloat());
    else if (SameText(name, "DateFormat") || SameText(name, "DateMode") || SameText(name, "CalAlignment")) {
    } else TWinControl::SetProperty(name, v);
}

void TDateTimePicker::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnChange")) OnChange = h.As<TNotifyEvent>(event);
    else TWinControl::SetEventHandler(event, h);
}
