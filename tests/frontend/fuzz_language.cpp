// Fuzz target for the language file: every input is read as the translations
// of the user-interface texts, and every text is then looked up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fileio.h"
#include "core/driver.h"
#include "frontend/ui_strings.h"
#include "support/fuzz_file.h"

const GameDriver *const drivers[] = {nullptr};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string name = fuzzfile::path("language/lang");
    if (!fuzzfile::put(name + ".lng", data, size))
        return 0;
    FakeFileHandle *file = osd_fopen(nullptr, name.c_str(), OSD_FILETYPE_LANGUAGE, 0);
    uisting_init(file);
    if (file)
        osd_fclose(file);
    size_t total = 0;
    for (int i = -1; i <= UI_STRING_COUNT; i++)
        if (const char *text = ui_getstring(i))
            total += std::strlen(text);
    uisting_shutdown();
    return total == size_t(-1);
}
