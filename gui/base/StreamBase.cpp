/*
 * Implements the shared stream helpers on top of the virtual Read, Write, Seek and Size, and a
 * stream held in a byte vector whose position may lie past its end.
 */
#include "gui/base/StreamBase.h"

#include <algorithm>
#include <cstring>

#include "gui/base/Exceptions.h"

void TStream::ReadBuffer(void* buffer, size_t count)
{
    if (Read(buffer, count) != count) throw EStreamError("Stream-Lesefehler: " + StreamName());
}

void TStream::WriteBuffer(const void* buffer, size_t count)
{
    if (Write(buffer, count) != count) throw EStreamError("Stream-Schreibfehler: " + StreamName());
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // A count of 0 rewinds the source and copies it whole.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char block[65536];
    int64_t done = 0;
    while (done < count) {
        // Copies in blocks of at most 64 KiB: 100000 bytes go as 65536, then 34464.
        const size_t n = static_cast<size_t>(std::min<int64_t>(count - done, sizeof block));
        source.ReadBuffer(block, n);
        WriteBuffer(block, n);
        done += static_cast<int64_t>(n);
    }
    return done;
}

size_t TStream::WholeSize() const
{
    const int64_t size = Size();
    // A negative size is rejected as well.
    if (size < 0 || size > int64_t{UINT32_MAX}) throw EStreamError("Stream-Lesefehler: " + StreamName());
    return static_cast<size_t>(size);
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    // Clamped at 0 only; a position past the end is kept.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

size_t TMemoryStream::Read(void* buffer, size_t count)
{
    // At or past the end, nothing is read.
    if (position_ >= Size()) return 0;
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), Size() - position_));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count)
{
    if (count == 0) return 0;
    const size_t end = static_cast<size_t>(position_) + count;
    // Writing past the end grows the vector, zero-filling the gap: 3 bytes at position 10 of a
    // 4-byte stream give size 13, with bytes 4 to 9 zero.
    if (end > data_.size()) data_.resize(end);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ = static_cast<int64_t>(end);
    return count;
}

void TMemoryStream::SetSize(int64_t size)
{
    data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    data_.resize(source.WholeSize());
    // An empty source is not read; the size alone decides how many bytes ReadBuffer insists on.
    if (!data_.empty()) source.ReadBuffer(data_.data(), data_.size());
    position_ = 0;
}
