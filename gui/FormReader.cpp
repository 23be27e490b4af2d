/*
 * Parses a textual form description into a live TForm. TReader walks the text with one cursor and
 * reads nested object blocks, each made of property assignments, child objects and a closing end.
 * Each child is created through the class registry, which RegisterStandardClasses fills on the
 * first lookup, and is parented to the enclosing object. A value goes to SetProperty, except that
 * an On... assignment naming an identifier is bound to one of the form's handlers. Every failure
 * becomes an EComponentError that starts with the unit name and a 1-based line number.
 * LoadFormResource fetches the text from an RCDATA resource named after the form class.
 */
#include "gui/FormReader.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"

// Fills the registry with the built-in component classes; EnsureStandardClasses runs it once,
// before the first lookup.
void RegisterStandardClasses(); // ClassRegistry.cpp

namespace {

// Maps each class name to its factory. As a function-local static, it is built on first use, so a
// registration made from another static initializer still finds it constructed.
std::map<std::string, TComponentFactory>& Registry()
{
    static std::map<std::string, TComponentFactory> r;
    return r;
}

// The flag is set before the registration runs, so a registration that itself asks for a class
// returns here at once instead of recursing.
void EnsureStandardClasses()
{
    static bool done = false;
    if (!done) {
        done = true;
        RegisterStandardClasses();
    }
}

// Converts UTF-8 to code page 1252 through UTF-16. Each conversion first asks for the needed
// length with a null buffer, then fills a string of exactly that size. An empty input returns at
// once, because a zero length would make the conversion calls fail.
std::string Utf8ToAnsi(const std::string& s)
{
    if (s.empty()) return s;
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    int m = WideCharToMultiByte(1252, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    std::string a(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(1252, 0, w.data(), n, a.data(), m, nullptr, nullptr);
    return a;
}

// A value that cannot be read, at its offset in the text.
struct TValueError {
    // A byte offset into the text, not a line; FailAt later counts the line from it.
    size_t at;
    std::string what;
    TValueError(size_t a, std::string w) : at(a), what(std::move(w)) {}
};

// A recursive-descent reader. pos_ is its only cursor. The token readers skip blanks and //
// comments before they look, and every error leaves through FailAt by throwing, so no method
// returns a failure value.
class TReader {
public:
    TReader(TForm& form, const std::string& text, const std::string& unit) : form_(form), s_(text), unit_(unit)
    {
        // When the text opens with the three bytes compared here, reading starts after them.
        if (s_.size() >= 3 && s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }

    // Reads exactly one top-level object, which is the form itself because enclosing is null. Only
    // blanks and comments may follow its end.
    void Read()
    {
        ReadObject(nullptr);
        Skip();
        if (pos_ < s_.size()) Fail("Text nach dem letzten 'end'");
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }

    [[noreturn]] void FailAt(size_t at, const std::string& what) const
    {
        int line = 1;
        for (size_t i = 0; i < at && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        throw EComponentError(unit_ + "(" + std::to_string(line) + "): " + what);
    }

    // A // comment is skipped up to its newline, and the next pass consumes that newline. A lone
    // '/' stops the skipping and is left for the caller to reject.
    void Skip()
    {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++pos_;
            else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            else break;
        }
    }

    static bool IdentChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    // A dot is accepted after the first character, so "Font.Size" or "Constraints.MinWidth" reads
    // as one word, while a leading dot is refused. Digits count as identifier characters, so a
    // word may also start with one.
    std::string Ident()
    {
        Skip();
        size_t start = pos_;
        while (pos_ < s_.size() && (IdentChar(s_[pos_]) || (pos_ > start && s_[pos_] == '.')))
            ++pos_;
        if (start == pos_) Fail("Bezeichner erwartet");
        return s_.substr(start, pos_ - start);
    }

    void Expect(char c)
    {
        Skip();
        if (pos_ >= s_.size() || s_[pos_] != c) Fail(std::string("'") + c + "' erwartet");
        ++pos_;
    }

    // Peek skips blanks before it tests, so it moves pos_ even when it answers false; At never
    // moves the cursor.
    bool Peek(char c)
    {
        Skip();
        return At(c);
    }
    bool At(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

    // A text of pieces in a row ('a'#13#10'b'); a '+' joins pieces across blanks and lines too.
    // Pieces apart without a '+' are separate texts (the entries of a list).
    std::string Text()
    {
        std::string out;
        Skip();
        for (;;) {
            if (At('\'')) {
                ++pos_;
                std::string piece;
                for (;;) {
                    // A quoted piece may not cross a line. A doubled quote inside it stands for
                    // one quote: 'it''s' gives it's.
                    if (pos_ >= s_.size() || s_[pos_] == '\n') Fail("Text ohne Ende");
                    if (s_[pos_] == '\'') {
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                            piece += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    piece += s_[pos_++];
                }
                // Each quoted piece is converted to code page 1252 on its own, while #codes are
                // added as raw bytes without conversion.
                out += Utf8ToAnsi(piece);
            } else if (At('#')) {
                ++pos_;
                int code = 0;
                size_t start = pos_;
                while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
                    code = code * 10 + (s_[pos_++] - '0');
                // Valid codes are 0 to 255, so #13#10 adds CR and LF. The digits are read in full
                // before the check, so #300 is rejected only after all three digits.
                if (start == pos_ || code > 255) Fail("Zeichencode erwartet");
                out += static_cast<char>(code);
            } else if (!out.empty() && Peek('+')) {
                ++pos_;
                Skip();
            } else {
                return out;
            }
        }
    }

    // The identifier characters that follow the current position (for error texts).
    std::string Rest() const
    {
        size_t e = pos_;
        while (e < s_.size() && IdentChar(s_[e]))
            ++e;
        return s_.substr(pos_, e - pos_);
    }

    // Picks the kind by the first character: a quote or # starts a text, [ a set of identifiers, {
    // binary data, < a collection, ( a list of texts, and -, $ or a digit a number. Anything else
    // is read as an identifier.
    TPropValue Value()
    {
        Skip();
        if (pos_ >= s_.size()) Fail("Wert erwartet");
        char c = s_[pos_];
        if (c == '\'' || c == '#') return TPropValue::OfString(Text());
        if (c == '[') {
            ++pos_;
            TPropValue v;
            v.kind = TPropValue::Set;
            // Commas between members are optional, so [a b] and [a, b] give the same items. A
            // missing ']' ends in Ident's error at the end of the text.
            while (!Peek(']')) {
                v.items.push_back(Ident());
                if (Peek(',')) ++pos_;
            }
            ++pos_;
            return v;
        }
        if (c == '{') return Binary();
        if (c == '<') return Collection();
        if (c == '(') {
            ++pos_;
            TPropValue v;
            v.kind = TPropValue::List;
            // The entries are texts; like the set, they may be separated with or without commas.
            while (!Peek(')')) {
                v.items.push_back(Text());
                if (Peek(',')) ++pos_;
            }
            ++pos_;
            return v;
        }
        if (c == '-' || c == '$' || (c >= '0' && c <= '9')) {
            size_t start = pos_;
            bool negative = c == '-';
            if (negative) ++pos_;
            // Hex: at most 15 digits, so the value always fits in a long long. For example, -$10
            // gives -16.
            if (pos_ < s_.size() && s_[pos_] == '$') {
                ++pos_;
                size_t h = pos_;
                while (pos_ < s_.size() && isxdigit(static_cast<unsigned char>(s_[pos_])))
                    ++pos_;
                if (h == pos_) Fail("Hexadezimalzahl erwartet");
                // TValueError is thrown instead of Fail, so ReadObject can prefix the component
                // and property name while the offset still points at the start of the number.
                if (pos_ < s_.size() && IdentChar(s_[pos_]))
                    throw TValueError(start, "Ungültige Zahl '" + s_.substr(start, pos_ - start) + Rest() + "'");
                if (pos_ - h > 15)
                    throw TValueError(start, "Zahl außerhalb des Bereichs '" + s_.substr(start, pos_ - start) + "'");
                long long v = std::stoll(s_.substr(h, pos_ - h), nullptr, 16);
                return TPropValue::OfInt(negative ? -v : v);
            }
            // Digits and dots are gathered together and checked afterwards. A lone "-", "1.2.3"
            // and "12px" are all rejected below.
            while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.'))
                ++pos_;
            std::string num = s_.substr(start, pos_ - start);
            // "12px", "1.2.3", "-" are no numbers; nor is one beyond the range of a number.
            if ((pos_ < s_.size() && IdentChar(s_[pos_])) || std::count(num.begin(), num.end(), '.') > 1 ||
                num.find_first_of("0123456789") == std::string::npos)
                throw TValueError(start, "Ungültige Zahl '" + num + Rest() + "'");
            // A single dot makes a Float, such as 1.5 from "1.5". Without a dot the value goes to
            // stoll, and its out_of_range error (for 20 digits, say) becomes the range message.
            try {
                if (num.find('.') != std::string::npos) {
                    TPropValue v;
                    v.kind = TPropValue::Float;
                    v.f = std::stod(num);
                    return v;
                }
                return TPropValue::OfInt(std::stoll(num));
            } catch (const std::exception&) {
                throw TValueError(start, "Zahl außerhalb des Bereichs '" + num + "'");
            }
        }
        return TPropValue::OfIdent(Ident());
    }

    // {hex digits}, blanks and line breaks between them allowed.
    TPropValue Binary()
    {
        // Digits pair up high nibble first: {0A ff} gives the bytes 0x0A and 0xFF. Blanks, line
        // breaks and // comments may stand between any two digits, even within a pair.
        ++pos_;
        TPropValue v;
        v.kind = TPropValue::Binary;
        int high = -1;
        for (;;) {
            Skip();
            if (pos_ >= s_.size()) Fail("'}' fehlt");
            const char ch = s_[pos_++];
            if (ch == '}') break;
            if (!isxdigit(static_cast<unsigned char>(ch))) Fail("Hexadezimalziffer erwartet");
            // Setting bit 0x20 turns a letter to lower case before its value is taken, so 'F' and
            // 'f' both give 15.
            const int d = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
            if (high < 0) high = d;
            else {
                v.s += static_cast<char>(high << 4 | d);
                high = -1;
            }
        }
        // A digit left over without its partner is an error, not a half byte.
        if (high >= 0) Fail("Ungerade Zahl von Hexadezimalziffern");
        return v;
    }

    // < item Name = 'a' Data = {..} end item ... end >
    TPropValue Collection()
    {
        // Each item is a list of name = value pairs up to its end. Both item and end match without
        // regard to case. Because the values go through Value, a collection may be nested inside
        // an item.
        ++pos_;
        TPropValue v;
        v.kind = TPropValue::Collection;
        while (!Peek('>')) {
            // After Peek found no '>', this catches the end of the text before Ident would report
            // a missing identifier.
            if (pos_ >= s_.size()) Fail("'>' fehlt");
            if (!SameText(Ident(), "item")) Fail("'item' erwartet");
            std::vector<TPropItem> item;
            for (;;) {
                Skip();
                if (pos_ >= s_.size()) Fail("'end' fehlt");
                std::string word = Ident();
                if (SameText(word, "end")) break;
                Expect('=');
                item.push_back({word, Value()});
            }
            v.collection.push_back(std::move(item));
        }
        ++pos_;
        return v;
    }

    // With a null enclosing, the object is the form itself and must name the form's exact class. A
    // nested object is created by class name with the form as its owner and the enclosing
    // component as its parent.
    void ReadObject(TComponent* enclosing)
    {
        std::string keyword = Ident();
        if (!SameText(keyword, "object")) Fail("'object' erwartet");
        Skip();
        size_t nameAt = pos_;
        std::string name = Ident();
        // Names must be unique across the whole form: a child may reuse neither the form's name
        // nor any component read before. The check comes before the class lookup, and the error
        // points at the name.
        if (enclosing && (SameText(name, form_.Name()) || form_.FindComponent(name)))
            FailAt(nameAt, name + ".Name: Der Name " + name + " ist schon vergeben");
        Expect(':');
        std::string cls = Ident();
        TComponent* c = nullptr;
        if (!enclosing) {
            if (cls != form_.ClassName()) Fail("Die Beschreibung gehört zu " + cls + ", nicht zu " + form_.ClassName());
            c = &form_;
        } else {
            // A registry failure is passed on through Fail, so it gains the unit and the line.
            try {
                c = CreateComponentByClassName(cls, &form_);
            } catch (const EComponentError& e) {
                Fail(e.what());
            }
            // The new component stays marked as loading and reading until TForm::InitializeForm
            // calls Loaded for it.
            c->SetState(csLoading | csReading);
            c->SetName(name);
            c->SetParentComponent(enclosing);
        }
        if (!enclosing) c->SetName(name);
        if (auto* control = dynamic_cast<TControl*>(c)) control->SetControlState(csReadingState);
        for (;;) {
            Skip();
            if (pos_ >= s_.size()) Fail("'end' fehlt für " + name);
            // save lets a nested object's keyword be read again, because the nested ReadObject
            // starts by expecting 'object'.
            size_t save = pos_;
            std::string word = Ident();
            // at is the position just after the property name; errors from the setter or the event
            // binding are reported on that line.
            size_t at = pos_;
            if (SameText(word, "end")) {
                // The form and its components hear of the new one, read whole.
                if (enclosing) form_.AnnounceInserted(c);
                return;
            }
            if (SameText(word, "object")) {
                pos_ = save;
                ReadObject(c);
                continue;
            }
            Expect('=');
            TPropValue v;
            // A bad value is reported at the start of the value and prefixed with
            // component.property.
            try {
                v = Value();
            } catch (const TValueError& e) {
                FailAt(e.at, name + "." + word + ": " + e.what);
            }
            try {
                // An On... property whose value is a bare identifier becomes an event binding. Any
                // other value, a text for example, goes to SetProperty like any other property.
                if (word.size() > 2 && word.compare(0, 2, "On") == 0 && v.kind == TPropValue::Ident)
                    BindEvent(*c, word, v.s);
                else c->SetProperty(word, v);
            } catch (const std::exception& e) {
                // The description, the line, the component and the property, then the cause.
                FailAt(at, name + "." + word + ": " + e.what());
            }
        }
    }

    // Searches the form's bindings for a handler entry whose name matches without regard to case;
    // the first match wins. Field entries are passed over.
    void BindEvent(TComponent& c, const std::string& event, const std::string& handler)
    {
        for (const TFormBinding& b : form_.Bindings()) {
            if (b.IsHandler() && SameText(b.Name(), handler)) {
                c.SetEventHandler(event, TBoundHandler(handler, b.BindHandler(&form_)));
                return;
            }
        }
        throw EComponentError(std::string(form_.ClassName()) + " hat keinen Handler " + handler + " (" + c.Name() +
                              "." + event + ")");
    }

    TForm& form_;
    // A reference to the caller's text, so the text must outlive the reader.
    const std::string& s_;
    std::string unit_;
    size_t pos_ = 0;
};

} // namespace

// A later registration under the same name replaces the earlier factory.
void RegisterComponentClass(const std::string& className, TComponentFactory factory)
{
    Registry()[className] = std::move(factory);
}

// The lookup is case-sensitive, unlike the names inside a description. The factory receives the
// owner and returns the new component.
TComponent* CreateComponentByClassName(const std::string& className, TComponent* owner)
{
    EnsureStandardClasses();
    auto it = Registry().find(className);
    if (it == Registry().end()) throw EComponentError("Klasse " + className + " nicht gefunden");
    return it->second(owner);
}

// Parses at once; the temporary reader refers to text only while Read runs.
void ReadFormDescription(TForm& form, const std::string& text, const std::string& unitName)
{
    TReader(form, text, unitName).Read();
}

// Finds the RCDATA resource named after the class in the library's module. It returns false when
// the resource is missing or cannot be locked, and then text is left untouched. Otherwise the
// bytes are copied into text.
bool LoadFormResource(const std::string& className, std::string& text)
{
    HMODULE module = LibraryInstance();
    HRSRC res = FindResourceA(module, className.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (!res) return false;
    HGLOBAL data = LoadResource(module, res);
    const char* p = static_cast<const char*>(LockResource(data));
    if (!p) return false;
    text.assign(p, SizeofResource(module, res));
    return true;
}
