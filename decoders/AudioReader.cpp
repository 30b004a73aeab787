/*
 * Finds a tag by name: the value of the first entry in m_tags whose name matches it, letters
 * compared without case, else an empty string.
 */
#include "decoders/AudioReader.h"

#include <algorithm>
#include <cctype>

namespace decoders {

std::string AudioReader::tag(const std::string& name) const
{
    const auto sameName = [&name](const std::pair<std::string, std::string>& entry) {
        // Names of different lengths never match.
        return std::equal(entry.first.begin(), entry.first.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(unsigned(a)) == std::tolower(unsigned(b)); });
    };
    const auto it = std::find_if(m_tags.begin(), m_tags.end(), sameName);
    return it == m_tags.end() ? std::string() : it->second;
}

} // namespace decoders
