/*
 * Writes and reads XML property lists of one fixed shape: a root dictionary whose values are
 * arrays of texts. Reading is a single forward pass in which Reader moves pos_ through the text,
 * from the prolog to the plist tag, the dictionary, its arrays and their strings. The first
 * problem ends the pass, and its reason reaches the caller through error_. Known elements in an
 * unexpected place are reported apart from malformed text.
 */
#include "platform/core/PropertyList.h"

#include "platform/core/Text.h"

#include <charconv>

namespace kit {
namespace {

// Quotes stay as they are, since the result is placed between tags and not in attributes.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a reader would fold a raw one into a line feed
        default: out += c; break;
        }
    }
}

// Writes cp as UTF-8 in one to four bytes: 0x20AC becomes E2 82 AC. The caller must already have
// ruled out surrogates and values above 0x10FFFF.
void appendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The value elements of a property list; used to tell another root from a broken file.
bool isValueElement(std::string_view name) {
    for (const std::string_view known : {"dict", "array", "string", "integer", "real", "true", "false", "date", "data"}) {
        if (name == known) return true;
    }
    return false;
}

// A reader over the XML text of one property list. Every step returns false on the first
// problem and leaves the reason in error_.
class Reader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit Reader(std::string_view xml) : xml_(xml) {}

    std::optional<PropertyList::StringArrayDictionary> read(PropertyList::Error& error) {
        auto result = readDocument();
        error = result ? PropertyList::Error::None : error_;
        return result;
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool empty = false;  // <name/>
    };

    std::optional<PropertyList::StringArrayDictionary> readDocument() {
        if (xml_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // byte order mark
        if (!skipMisc()) return std::nullopt;
        if (startsWith("<?xml")) {
            if (!skipPast("?>")) return fail();
            if (!skipMisc()) return std::nullopt;
        }
        if (startsWith("<!DOCTYPE")) {
            const std::size_t end = xml_.find('>', pos_);
            // The search stops at the first '>', which may lie inside an internal subset; its
            // opening '[' comes before that and gives it away.
            if (end == std::string_view::npos || xml_.substr(pos_, end - pos_).find('[') != std::string_view::npos) {
                return fail();  // an internal subset is more than a property list needs
            }
            pos_ = end + 1;
            if (!skipMisc()) return std::nullopt;
        }
        Tag plist;
        if (!readTag(plist) || plist.name != "plist" || plist.closing || plist.empty) return fail();

        Tag root;
        if (!nextTag(root) || root.closing) return fail();
        if (root.name != "dict") {
            return fail(isValueElement(root.name) ? PropertyList::Error::RootNotDictionary
                                                  : PropertyList::Error::Malformed);
        }
        PropertyList::StringArrayDictionary dictionary;
        // Returns without fail(), which would replace a reason such as UnsupportedValue with
        // Malformed. A self-closing <dict/> has no body to read.
        if (!root.empty && !readDictionaryBody(dictionary)) return std::nullopt;

        Tag end;
        if (!nextTag(end) || end.name != "plist" || !end.closing) return fail();
        if (!skipMisc()) return std::nullopt;
        // Only white space and comments may follow </plist>.
        if (pos_ != xml_.size()) return fail();
        return dictionary;
    }

    // After <dict>: key and value pairs up to </dict>.
    bool readDictionaryBody(PropertyList::StringArrayDictionary& dictionary) {
        for (;;) {
            Tag tag;
            if (!nextTag(tag)) return false;
            if (tag.closing && tag.name == "dict") return true;
            if (tag.name != "key" || tag.closing) return failed();
            std::string key;
            // A self-closing <key/> has no closing tag to look for and stands for the empty key.
            if (!tag.empty && !readTextUntilClose("key", key)) return false;

            Tag value;
            if (!nextTag(value) || value.closing) return failed();
            if (value.name != "array") {
                return failed(isValueElement(value.name) ? PropertyList::Error::UnsupportedValue
                                                         : PropertyList::Error::Malformed);
            }
            std::vector<std::string> texts;
            if (!value.empty && !readArrayBody(texts)) return false;
            // A repeated key replaces the texts read for it earlier.
            dictionary[std::move(key)] = std::move(texts);
        }
    }

    // After <array>: texts up to </array>.
    bool readArrayBody(std::vector<std::string>& texts) {
        for (;;) {
            Tag tag;
            if (!nextTag(tag)) return false;
            if (tag.closing && tag.name == "array") return true;
            if (tag.closing) return failed();
            if (tag.name != "string") {
                return failed(isValueElement(tag.name) ? PropertyList::Error::UnsupportedValue
                                                       : PropertyList::Error::Malformed);
            }
            std::string text;
            if (!tag.empty && !readTextUntilClose("string", text)) return false;
            texts.push_back(std::move(text));
        }
    }

    // Character data up to the closing tag `name`, entities resolved.
    bool readTextUntilClose(std::string_view name, std::string& text) {
        // The text runs to the next '<', which must open the matching closing tag; a nested
        // element or a comment inside the text is therefore an error.
        const std::size_t end = xml_.find('<', pos_);
        if (end == std::string_view::npos) return failed();
        if (!decodeText(xml_.substr(pos_, end - pos_), text)) return failed();
        // Left on the '<', where readTag expects to start.
        pos_ = end;
        Tag close;
        if (!readTag(close) || !close.closing || close.name != name) return failed();
        return true;
    }

    // Copies raw to out and replaces entities: for "a&amp;b" the '&' at 1 and the ';' at 5 enclose
    // "amp", one '&' is added, and copying resumes at 'b'.
    static bool decodeText(std::string_view raw, std::string& out) {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t semicolon = raw.find(';', i);
            if (semicolon == std::string_view::npos) return false;
            const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
            if (entity == "amp") out += '&';
            else if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (!decodeCharacterReference(entity, out)) return false;
            i = semicolon;
        }
        // Checked after decoding, so the finished text is judged as a whole. Callers pass an empty
        // out.
        return isValidUtf8(out);
    }

    // Accepts decimal and lower-case hexadecimal forms: "#65" and "#x41" both give 'A'.
    static bool decodeCharacterReference(std::string_view entity, std::string& out) {
        if (entity.size() < 2 || entity[0] != '#') return false;
        const bool hex = entity[1] == 'x';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The whole digit string must be used, so "#12z" fails, as does a number too large for 32
        // bits.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return false;
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        appendCodePoint(out, cp);
        return true;
    }

    // The next tag after white space and comments; text between elements is an error.
    bool nextTag(Tag& tag) { return skipMisc() && readTag(tag); }

    // Reads one tag at pos_ and moves past its '>'. Attributes of an opening tag are skipped
    // unread, so <plist version="1.0"> gives just the name "plist". The flags are set but not
    // cleared here, so pass a fresh Tag each time.
    bool readTag(Tag& tag) {
        if (pos_ >= xml_.size() || xml_[pos_] != '<') return failed();
        const std::size_t end = xml_.find('>', pos_);
        if (end == std::string_view::npos) return failed();
        std::string_view inside = xml_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        if (!inside.empty() && inside.front() == '/') {
            tag.closing = true;
            inside.remove_prefix(1);
        }
        if (!inside.empty() && inside.back() == '/') {
            if (tag.closing) return failed();
            tag.empty = true;
            inside.remove_suffix(1);
        }
        const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
        tag.name = std::string(inside.substr(0, nameEnd));
        if (tag.name.empty()) return failed();
        // White space may follow the name in a closing tag, as in "</dict >", but nothing else.
        if (tag.closing && nameEnd != std::string_view::npos &&
            inside.find_first_not_of(" \t\r\n", nameEnd) != std::string_view::npos) {
            return failed();
        }
        return true;
    }

    // White space and comments; false for a comment that never ends.
    bool skipMisc() {
        // Loops because white space and comments may alternate.
        for (;;) {
            while (pos_ < xml_.size() && (xml_[pos_] == ' ' || xml_[pos_] == '\t' || xml_[pos_] == '\r' ||
                                          xml_[pos_] == '\n')) {
                ++pos_;
            }
            if (!startsWith("<!--")) return true;
            if (!skipPast("-->")) return failed();
        }
    }

    bool startsWith(std::string_view text) const {
        return xml_.substr(pos_).substr(0, text.size()) == text;
    }

    // Leaves pos_ and error_ alone when the marker is missing; the caller records the failure.
    bool skipPast(std::string_view marker) {
        const std::size_t at = xml_.find(marker, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + marker.size();
        return true;
    }

    // Returns false so that a step can record its reason and stop in one statement; fail does the
    // same for functions that return an optional.
    bool failed(PropertyList::Error error = PropertyList::Error::Malformed) {
        error_ = error;
        return false;
    }
    std::nullopt_t fail(PropertyList::Error error = PropertyList::Error::Malformed) {
        failed(error);
        return std::nullopt;
    }

    std::string_view xml_;
    std::size_t pos_ = 0;
    PropertyList::Error error_ = PropertyList::Error::Malformed;
};

}  // namespace

// Produces the shape Reader accepts. An empty array is written as <array/>, which reads back as a
// key with no texts, so the key is not lost.
std::string PropertyList::serialize(const StringArrayDictionary& dictionary) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (dictionary.empty()) {
        out += "<dict/>\n</plist>\n";
        return out;
    }
    out += "<dict>\n";
    for (const auto& [key, texts] : dictionary) {
        out += "\t<key>";
        appendEscaped(out, key);
        out += "</key>\n";
        if (texts.empty()) {
            out += "\t<array/>\n";
            continue;
        }
        out += "\t<array>\n";
        for (const auto& text : texts) {
            out += "\t\t<string>";
            appendEscaped(out, text);
            out += "</string>\n";
        }
        out += "\t</array>\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}

std::optional<PropertyList::StringArrayDictionary> PropertyList::parseDictionary(std::string_view xml, Error* error) {
    // Receives the reason when the caller passes no error pointer, so Reader can take a plain
    // reference.
    Error ignored = Error::None;
    return Reader(xml).read(error ? *error : ignored);
}

const char* PropertyList::describe(Error error) {
    switch (error) {
    case Error::None: return "no error";
    case Error::Malformed: return "not a readable property list";
    case Error::RootNotDictionary: return "the root is not a dictionary";
    case Error::UnsupportedValue: return "a value is not an array of texts";
    }
    // Reached only by a value outside the cases above, such as one cast from an integer.
    return "unknown error";
}

}  // namespace kit
