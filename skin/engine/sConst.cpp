/*
 * Keeps the package texts in a map filled from a module's string table and serves them by id. A
 * counted start reads the scroll-arrow width, sets the skinning start values and loads the texts
 * from the running program's module. The end call that brings the count back to zero empties the
 * map, and later lookups then answer empty texts.
 */
#include "skin/engine/sConst.h"

#include <map>

int sHScrollArrowWidth = 0;
std::array<int, 3> sSkinningStartValues = {};

const std::array<int, 53> PackageTextIds = {58992, 58991, 58990, 58981, 58980, 58979, 58978, 58977, 58976, 58970, 58964,
                                            58963, 58962, 58961, 58960, 58959, 58958, 58957, 58956, 58955, 58954, 58953,
                                            58952, 58951, 58950, 58949, 58948, 58947, 58946, 58945, 58944, 58943, 58942,
                                            58941, 58940, 58939, 58938, 58937, 58936, 58935, 58934, 58933, 58932, 58931,
                                            58930, 58929, 58928, 58927, 58926, 58925, 58924, 58911, 58910};

namespace {

std::map<int, std::string>& Texts()
{
    // Built on first use, so PackageText can be called before any start and simply finds nothing.
    static std::map<int, std::string> texts;
    return texts;
}

int startCount = 0;

} // namespace

const std::string& PackageText(int id)
{
    // A static empty string, so the reference returned for an unknown id stays valid.
    static const std::string none;
    auto it = Texts().find(id);
    return it == Texts().end() ? none : it->second;
}

void LoadPackageTexts(HMODULE module)
{
    Texts().clear();
    for (int id : PackageTextIds) {
        char buffer[512];
        const int n = LoadStringA(module, static_cast<UINT>(id), buffer, sizeof buffer);
        // LoadStringA gives 0 for a missing id, so that id still gets an entry, an empty one; n
        // stays below 512 because the buffer also holds the terminator.
        Texts()[id] = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
}

void PackageTextsStart()
{
    // Only the first of nested starts does the work; the others just count.
    if (startCount++ > 0) return;
    sHScrollArrowWidth = GetSystemMetrics(SM_CXHSCROLL);
    sSkinningStartValues = {-99, 0, 0};
    LoadPackageTexts(GetModuleHandleA(nullptr));
}

void PackageTextsEnd()
{
    // An end without a start does nothing, so the count never goes below zero.
    if (startCount == 0 || --startCount > 0) return;
    Texts().clear();
}
