#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <vector>

// Appends one finished Ogg page, header then body, to an in-memory stream.
inline void AppendOggPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
