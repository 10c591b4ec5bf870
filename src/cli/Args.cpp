/*
 * Parses the command-line words from index first onward into positional words, named values and
 * flags. It stops at the first bad word and keeps its message, so ok() is false and only the words
 * before it are stored. integer() then reads a stored value as a whole decimal int within a given
 * range.
 */
#include "cli/Args.h"

#include <charconv>

namespace led::cli {

Args::Args(int argc, char** argv, int first, const std::set<std::string>& valued,
           const std::set<std::string>& flags)
{
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        // A word counts as an option only if it starts with "--" and has more after it; a bare
        // "--" or "-x" becomes a positional.
        if (word.size() > 2 && word.rfind("--", 0) == 0) {
            const std::string name = word.substr(2);
            if (valued.count(name)) {
                // A valued option given as the last word is an error, and parsing ends here.
                if (i + 1 >= argc) {
                    m_error = "選項 " + word + " 需要一個值";
                    return;
                }
                // The next word is taken as the value even if it starts with "--"; a repeated
                // option keeps its last value.
                m_values[name] = argv[++i];
            } else if (flags.count(name) || name == "force") {
                m_flags.insert(name);
            } else {
                m_error = "不明的選項: " + word;
                return;
            }
        } else {
            m_positionals.push_back(word);
        }
    }
}

std::optional<std::string> Args::value(const std::string& name) const
{
    auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::optional<int> Args::integer(const std::string& name, int lo, int hi, std::string& error) const
{
    const auto text = value(name);
    if (!text) {
        error = "缺少選項 --" + name;
        return std::nullopt;
    }
    int v = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // The whole text must be consumed and fit in [lo, hi]. For example, with lo 1 and hi 10,
    // "12x", " 5" and "11" all fail with the range message.
    if (ec != std::errc() || end != text->data() + text->size() || v < lo || v > hi) {
        error = "選項 --" + name + " 的值 " + *text + " 不在 " + std::to_string(lo) + "–" +
                std::to_string(hi) + " 之內";
        return std::nullopt;
    }
    return v;
}

} // namespace led::cli
