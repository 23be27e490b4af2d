/*
 * Builds the receipt memo's fixed-width lines and the base32 texts of hash and signature, and
 * keeps the table of line entries that owns its items. ItemLines works out every amount before it
 * returns anything, so a range error leaves the caller with no half-built lines. Every table
 * access checks its index first.
 */
#include "register/ui/UReceiptLines.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "gui/base/NumberFormat.h"
#include "register/core/UConvert.h"
#include "register/core/Ubase64.h"
#include "register/core/URangeCheck.h"

std::string FormatReceiptLine(std::string_view text, std::string_view classes, std::string_view amount)
{
    // Starts as 42 blanks. The text fills columns 0..23 and the classes fill 25..31, each cut to
    // its width.
    std::string line(ReceiptLineWidth, ' ');
    line.replace(0, std::min<size_t>(text.size(), 24), text.substr(0, 24));
    line.replace(25, std::min<size_t>(classes.size(), 7), classes.substr(0, 7));
    if (!amount.empty()) {
        // Without this check, 41 - size would wrap around as an unsigned value for 42 characters
        // or more.
        if (amount.size() >= static_cast<size_t>(ReceiptLineWidth)) RaiseRangeError();
        // The amount ends at index 40, so index 41 stays blank. For example, "12,50" (5
        // characters) starts at 41 - 5 = 36.
        line.replace(static_cast<size_t>(ReceiptLineWidth - 1) - amount.size(), amount.size(), amount);
    }
    return line;
}

std::string QuantityText(double quantity)
{
    std::string text = FloatToStrG(quantity, 7);
    // The user's decimal separator as the system's settings give it now.
    char separator[8] = "";
    // The count includes the terminating zero, so more than 1 means a non-empty separator. Only
    // the first DecimalSeparator is replaced; otherwise the text stays as formatted.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1) {
        const std::size_t at = text.find(DecimalSeparator);
        if (at != std::string::npos) text.replace(at, 1, separator);
    }
    return text;
}

namespace {

// The line total of an item: price sum × quantity, rounded; outside 32 bits the range error.
std::int32_t LineTotal(const TProd& item)
{
    // The product is formed in long double before rounding, for example 199 cents × 1.5 = 298.5.
    const double total = UConvert::RoundCommercial(static_cast<long double>(item.GetPriceSum()) * item.Quantity);
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(total >= -2147483648.0 && total <= 2147483647.0)) RaiseRangeError();
    return static_cast<std::int32_t>(total);
}

std::string Money(std::int32_t cents) { return UConvert::CentsToMoneyText(cents); }

// -cents; the range error for the one value without a negative.
std::int32_t Negated(std::int32_t cents)
{
    // INT32_MIN has no positive counterpart in 32 bits.
    if (cents == INT32_MIN) RaiseRangeError();
    return -cents;
}
} // namespace

TItemLines ItemLines(const TProd& item, bool storno)
{
    TItemLines l;
    const std::string sum = Money(item.GetPriceSum());
    // Only a quantity of exactly 1 gives a single line.
    if (item.Quantity == 1.0) {
        std::string text = item.Name;
        if (!storno && !item.Unit.empty()) text += " 1" + item.Unit;
        const std::int32_t amount = storno ? Negated(item.GetPriceSum()) : item.GetPriceSum();
        l.first = FormatReceiptLine(text, item.GetPriceClasses(), Money(amount));
        return l;
    }
    // For quantity 3 and unit "kg", the second line begins " 3 kg x " + sum + " = ". A storno line
    // leaves the unit out.
    l.twoLines = true;
    l.first = FormatReceiptLine(item.Name, "", "");
    const std::int32_t total = LineTotal(item);
    const std::string q = QuantityText(item.Quantity);
    const std::string text = storno ? " " + q + " x " + sum + " = " : " " + q + " " + item.Unit + " x " + sum + " = ";
    l.second = FormatReceiptLine(text, item.GetPriceClasses(), Money(storno ? Negated(total) : total));
    return l;
}

namespace {

// Base32 with "-" after every fifth character and, when lineLength is not 0, CR LF after every
// lineLength-th (behind its "-"); nothing behind the last character. Room for `room` base32
// characters.
template <size_t room> std::string GroupedBase32(const std::uint8_t* data, int length, size_t lineLength)
{
    char text[room];
    // A negative length is encoded as zero bytes.
    const size_t n = Ubase64::Base32Encode(data, static_cast<size_t>(std::max(length, 0)), text, sizeof text);
    std::string grouped;
    for (size_t i = 0; i < n; ++i) {
        grouped += text[i];
        // Stopping after the last character leaves no trailing "-" or line break.
        if (i + 1 == n) break;
        if ((i + 1) % 5 == 0) grouped += '-';
        // With lineLength 30, the 30th character is also a fifth one, so the "-" is added first
        // and CR LF follows it.
        if (lineLength && (i + 1) % lineLength == 0) grouped += "\r\n";
    }
    return grouped;
}

} // namespace

std::string HashText(const std::uint8_t* data, int length) { return GroupedBase32<33>(data, length, 0); }

std::string SignatureText(const std::uint8_t* data, int length) { return GroupedBase32<200>(data, length, 30); }

void TReceiptLineTable::Check(int line)
{
    if (line < 0 || line >= ReceiptLineCount) RaiseRangeError();
}

TReceiptLineTable::TKind TReceiptLineTable::KindAt(int line) const
{
    Check(line);
    return entries_[static_cast<size_t>(line)].kind;
}

TProd* TReceiptLineTable::ItemAt(int line) const
{
    Check(line);
    return entries_[static_cast<size_t>(line)].item.get();
}

// The item is moved out only after Check passes. A null item leaves the entry Empty.
void TReceiptLineTable::SetItem(int line, std::unique_ptr<TProd>& item)
{
    Check(line);
    TEntry& e = entries_[static_cast<size_t>(line)];
    e.item = std::move(item);
    e.kind = e.item ? Item : Empty;
}

void TReceiptLineTable::SetSecondLine(int line)
{
    Check(line);
    TEntry& e = entries_[static_cast<size_t>(line)];
    e.item.reset();
    // A sentinel entry never holds an item.
    e.kind = SecondLineSentinel;
}

void TReceiptLineTable::Clear()
{
    for (TEntry& e : entries_) {
        e.item.reset();
        e.kind = Empty;
    }
}
