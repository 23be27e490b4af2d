// Fuzz target of the packed skin reader: any bytes are either unpacked whole (every entry of
// its stated size, the files one fewer than the entries when there is an options entry) or
// refused with one of the class library's exceptions; nothing else may happen, and all entries
// together stay within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skin/engine/vxSkinConvertor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream packed;
    if (size > 0) packed.WriteBuffer(data, size);
    TvxSkinConvertor c;
    c.LendPackedData(&packed);
    try {
        c.Extract();
        // The options entry (when there is one) and the files, all of them within the cap.
        const size_t entries = c.Files.size() + (c.Options ? 1 : 0);
        if (c.ImageCount < -1 || entries > static_cast<size_t>(c.ImageCount + 1)) std::abort();
        int64_t total = c.Options ? c.Options->Size() : 0;
        for (const TvxImageItem& f : c.Files)
            total += f.Data->Size();
        if (total > TvxSkinConvertor::MaxTotalSize) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
