/*
 * Reads a packed skin container from the stream in PackedData and unpacks every entry into memory
 * streams: the options entry goes into Options and the others into Files, in stored order. The
 * container stream is either owned through ownedPacked_ or only pointed at through packed_, and
 * each setter frees the previous one first. Extract checks every count, name length and size
 * before it reads or allocates anything. It keeps a running sum of the unpacked sizes, so the
 * total cap is refused before the entry that passes it is inflated.
 */
#include "skin/engine/vxSkinConvertor.h"

#include <cstring>

#include "gui/base/SysUtils.h"
#include "skin/engine/vxInflateStream.h"

namespace {

// The four bytes are assembled little-endian whatever the host order, so bytes 01 00 00 00 give 1;
// a short read is left to ReadBuffer.
int32_t ReadInt32(TStream& s)
{
    std::uint8_t b[4];
    s.ReadBuffer(b, sizeof b);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// The smallest entry: name length, an empty name, unpacked size and an empty zlib stream.
constexpr int64_t MinEntrySize = 4 + 4 + 8;

} // namespace

EvxNotPacked::EvxNotPacked() : Exception("Loaded data is not packed Velotex file") {}

void TvxSkinConvertor::SetPackedData(std::unique_ptr<TStream> owned)
{
    FreePackedData();
    ownedPacked_ = std::move(owned);
    packed_ = ownedPacked_.get();
}

void TvxSkinConvertor::LendPackedData(TStream* lent)
{
    FreePackedData();
    packed_ = lent;
}

void TvxSkinConvertor::FreePackedData()
{
    ownedPacked_.reset();
    packed_ = nullptr;
}

void TvxSkinConvertor::Clear()
{
    // Popping from the back frees the files from the last to the first.
    while (!Files.empty())
        Files.pop_back();
    Options.reset();
    FreePackedData();
}

void TvxSkinConvertor::Extract()
{
    TStream& in = *packed_;
    in.SetPosition(0);
    char magic[4] = {};
    if (in.Read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, "VTzf", 4) != 0) {
        // Only a wrong magic clears the convertor; the damage errors below keep whatever was
        // already unpacked.
        Clear();
        throw EvxNotPacked();
    }
    const int32_t count = ReadInt32(in);
    // Dividing the bytes left by the smallest entry bounds the count without allocating: 160 bytes
    // left allow at most 10 entries.
    if (count < 0 || count > (in.Size() - in.Position()) / MinEntrySize)
        throw EvxDamagedContainer("Damaged skin container: entry count " + std::to_string(count));
    // A count of 0 gives -1.
    ImageCount = count - 1;
    int64_t total = 0;
    for (int32_t entry = 0; entry < count; ++entry) {
        const int32_t nameLength = ReadInt32(in);
        if (nameLength < 0 || nameLength > MaxNameLength || nameLength > in.Size() - in.Position())
            throw EvxDamagedContainer("Damaged skin container: name length " + std::to_string(nameLength));
        std::string name(static_cast<size_t>(nameLength), '\0');
        in.ReadBuffer(name.data(), name.size());
        const int32_t size = ReadInt32(in);
        if (size < 0 || size > MaxUnpackedSize)
            throw EvxDamagedContainer("Damaged skin container: size " + std::to_string(size) + " of " + name);
        total += size; // never more than MaxTotalSize + MaxUnpackedSize
        if (total > MaxTotalSize)
            throw EvxDamagedContainer("Damaged skin container: more than " + std::to_string(MaxTotalSize >> 20) +
                                      " MiB unpacked at " + name);

        // The container has no packed length, so the next entry is read from wherever inflating
        // leaves the stream.
        TvxInflateStream z(in);
        auto data = std::make_unique<TMemoryStream>();
        TMemoryStream* target = data.get();
        // The buffer is handed to Options or Files before it is filled through target, so a
        // decompression error leaves the partial entry held by the convertor.
        if (UpperCase(name) == "OPTIONS.DAT") {
            Options = std::move(data);
        } else {
            TvxImageItem item;
            item.FileName = name;
            item.IsBitmap = UpperCase(ExtractFileExt(name)) == ".BMP";
            item.Data = std::move(data);
            Files.push_back(std::move(item));
        }
        z.CopyTo(*target, size);
        z.Finish();
        // Rewinds so that readers start at the first unpacked byte.
        target->SetPosition(0);
    }
}
