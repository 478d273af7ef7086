#pragma once
// Writes a pixel buffer as binary PPM, for the side-by-side scripts that hand
// the benchmarks' pictures to the other tools.

#include <cstdio>
#include <string>

#include "imaging/NVPixBuf.h"

namespace benchsupport {

/// 0 on success; 1 (with the reason on stderr) when the file cannot be written.
inline int WritePpm(const orv::TNVPixBuf& p, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", p.Width(), p.Height());
    std::string line(size_t(3 * p.Width()), '\0');
    for (int y = 0; y < p.Height(); ++y) {
        const uint8_t* s = p.Row(y);
        for (int x = 0; x < p.Width(); ++x) {  // BGR -> RGB
            line[size_t(3 * x)] = char(s[3 * x + 2]);
            line[size_t(3 * x + 1)] = char(s[3 * x + 1]);
            line[size_t(3 * x + 2)] = char(s[3 * x]);
        }
        std::fwrite(line.data(), 1, line.size(), f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace benchsupport
