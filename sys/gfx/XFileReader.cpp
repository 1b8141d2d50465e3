/*
 * Turns the bytes of a .x file into a scene of frames, meshes, materials and animation sets. Read
 * checks the 16-byte header and picks the encoding; the Lexer then yields one kind of token stream
 * for both text and binary, and the Parser descends through it, with Members driving the nested
 * objects. Records are appended to the scene and refer to each other by index. Work that needs the
 * whole file, such as resolving material names, waits for Finish. Failure travels up as false with
 * the reason kept in why_, and the caller's scene is replaced only on success.
 */
#include "sys/gfx/XFileReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

using math::Mat4;
using math::Vec2;
using math::Vec3;
using math::Vec4;

// Objects nest no deeper than this (frames in frames are the deep case); deeper input is refused
// rather than recursed into.
constexpr int kMaxDepth = 256;

// Number is a numeral still in text form, while Int and Float carry values already decoded from
// binary input. Separator stands for comma and semicolon alike, so the parser does not depend on
// which one a writer used. Other is punctuation and type words that occur inside templates, where
// Skip passes over them.
enum class Tok { End, Error, Name, String, Number, Int, Float, OBrace, CBrace, Separator, Guid, Template, Other };

// text is a view into the input bytes, not a copy, so a token must not outlive them; the Parser
// copies the names it keeps.
struct Token {
    Token(Tok k = Tok::End, std::string_view t = {}) : kind(k), text(t) {}
    Tok kind;
    std::string_view text;      // Name, String, and Number (text files)
    std::uint32_t integer = 0;  // Int (binary files)
    double real = 0;            // Float (binary files)
};

// Binary token codes.
enum : std::uint16_t {
    // These values belong to the binary format, where they are stored as 16-bit little-endian
    // words, so they cannot be renumbered. Tok is the in-memory counterpart.
    kTokName = 1,
    kTokString = 2,
    kTokInteger = 3,
    kTokGuid = 5,
    kTokIntegerList = 6,
    kTokFloatList = 7,
    kTokOBrace = 10,
    kTokCBrace = 11,
    kTokComma = 19,
    kTokSemicolon = 20,
    kTokTemplate = 31,
};

// The limits are tested because converting a double outside float's range is undefined in C++. So
// 1e300 becomes infinity and -1e300 minus infinity; a NaN fails both comparisons and goes through
// the cast.
float ToFloat(double d) {
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

// Bytes from 0x80 up count as letters, so a name with non-ASCII characters stays one token without
// being decoded here.
bool IsNameStart(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
// Digits, signs and the dot are included, so one scan takes numbers such as -1.5e+3 and names such
// as arm-1.left; NextText decides afterwards which of the two it has.
bool IsWordChar(std::uint8_t c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+'; }

// Tokens of either encoding. A binary list comes out one Int or Float token per element; the
// list's length was checked against the input when its header was read.
class Lexer {
public:
    // floatBytes is 4 or 8 and matters to binary float lists only. The input must hold at least 16
    // bytes, because reading starts behind the header.
    Lexer(std::span<const std::uint8_t> bytes, bool binary, std::size_t floatBytes)
        : bytes_(bytes), binary_(binary), floatBytes_(floatBytes) {}

    Token Next() {
        if (peeked_) {
            peeked_ = false;
            return peek_;
        }
        return binary_ ? NextBinary() : NextText();
    }
    // Reads ahead by one token at most and caches it, so repeated calls return the same token
    // until Next takes it.
    Token Peek() {
        if (!peeked_) {
            peek_ = binary_ ? NextBinary() : NextText();
            peeked_ = true;
        }
        return peek_;
    }
    // Drops what is left of the binary list the last token came from.
    void DropList() {
        // With a token peeked, listLeft_ may already belong to a later list than the caller's
        // token, so nothing is dropped and the elements come out one by one. Otherwise the jump
        // lands on the next token code: of 1000 integers with one read, 999 * 4 = 3996 bytes are
        // passed.
        if (listLeft_ == 0 || peeked_) return;
        pos_ += std::size_t(listLeft_) * (listKind_ == Tok::Int ? 4 : floatBytes_);
        listLeft_ = 0;
    }
    const wchar_t* Why() const { return why_; }

private:
    // The reasons are string literals, so the stored pointer needs no owner.
    Token Fail(const wchar_t* why) {
        why_ = why;
        return Token{Tok::Error};
    }

    // pos_ must not pass the end, or this subtraction would wrap to a huge value and defeat the
    // checks built on it.
    std::size_t Left() const { return bytes_.size() - pos_; }
    // The caller must have checked that two bytes are left, or four for U32At. Building the value
    // from single bytes gives little-endian order on any host and needs no alignment.
    std::uint16_t U16At(std::size_t p) const { return std::uint16_t(bytes_[p] | (bytes_[p + 1] << 8)); }
    std::uint32_t U32At(std::size_t p) const {
        // Each byte is widened to unsigned first, since a promoted int shifted by 24 could reach
        // its sign bit.
        return std::uint32_t(bytes_[p]) | (std::uint32_t(bytes_[p + 1]) << 8) | (std::uint32_t(bytes_[p + 2]) << 16) |
               (std::uint32_t(bytes_[p + 3]) << 24);
    }
    std::string_view View(std::size_t start, std::size_t size) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + start, size};
    }

    // listLeft_ must be above zero on entry, or the decrement would wrap.
    Token ListElement() {
        --listLeft_;
        Token t{listKind_};
        if (listKind_ == Tok::Int) {
            t.integer = U32At(pos_);
            pos_ += 4;
        } else if (floatBytes_ == 4) {
            // memcpy takes over the bit pattern without breaking aliasing rules. The float is then
            // widened, so both list widths leave through t.real.
            const std::uint32_t bits = U32At(pos_);
            float f;
            std::memcpy(&f, &bits, 4);
            t.real = f;
            pos_ += 4;
        } else {
            // The low double word comes first in the file.
            const std::uint64_t bits = U32At(pos_) | (std::uint64_t(U32At(pos_ + 4)) << 32);
            std::memcpy(&t.real, &bits, 8);
            pos_ += 8;
        }
        return t;
    }

    Token NextBinary() {
        // An unfinished list goes first: its remaining elements have no token codes of their own
        // and would otherwise be misread as tokens.
        if (listLeft_ > 0) return ListElement();
        for (;;) {
            if (Left() == 0) return Token{Tok::End};
            if (Left() < 2) return Fail(L"the .x file is truncated");
            const std::uint16_t code = U16At(pos_);
            pos_ += 2;
            switch (code) {
                case kTokName:
                case kTokString: {
                    if (Left() < 4) return Fail(L"the .x file is truncated");
                    const std::uint32_t size = U32At(pos_);
                    pos_ += 4;
                    // The size is compared with what is left rather than added to pos_, so a very
                    // large size cannot wrap a sum.
                    if (size > Left()) return Fail(L"the .x file is truncated");
                    Token t{code == kTokName ? Tok::Name : Tok::String, View(pos_, size)};
                    pos_ += size;
                    if (code == kTokString && Left() >= 2) {
                        // The terminator is written as a token word, and by some writers as a
                        // double word; no token is 0, so a zero word after it is its high half.
                        const std::uint16_t end = U16At(pos_);
                        // The terminator is taken along with the string so that its zero high half
                        // is not met as a token code, which the switch would reject as unknown.
                        if (end == kTokComma || end == kTokSemicolon) {
                            pos_ += 2;
                            if (Left() >= 2 && U16At(pos_) == 0) pos_ += 2;
                        }
                    }
                    return t;
                }
                case kTokInteger: {
                    if (Left() < 4) return Fail(L"the .x file is truncated");
                    Token t{Tok::Int};
                    t.integer = U32At(pos_);
                    pos_ += 4;
                    return t;
                }
                case kTokGuid:
                    if (Left() < 16) return Fail(L"the .x file is truncated");
                    // The GUID's value is not kept; the Parser tells objects apart by type name.
                    pos_ += 16;
                    return Token{Tok::Guid};
                case kTokIntegerList:
                case kTokFloatList: {
                    if (Left() < 4) return Fail(L"the .x file is truncated");
                    const std::uint32_t count = U32At(pos_);
                    pos_ += 4;
                    const std::size_t size = code == kTokIntegerList ? 4 : floatBytes_;
                    // Dividing the remaining bytes avoids an overflow in count * size. With 40
                    // bytes left and 8-byte floats, 5 elements pass and 6 fail.
                    if (count > Left() / size) return Fail(L"the .x file is truncated");
                    // An empty list yields no token, so the loop moves on to the next code;
                    // ListElement would wrap listLeft_ here.
                    if (count == 0) continue;
                    listKind_ = code == kTokIntegerList ? Tok::Int : Tok::Float;
                    listLeft_ = count;
                    return ListElement();
                }
                case kTokOBrace: return Token{Tok::OBrace};
                case kTokCBrace: return Token{Tok::CBrace};
                case kTokComma:
                case kTokSemicolon: return Token{Tok::Separator};
                case kTokTemplate: return Token{Tok::Template};
                default:
                    // Brackets, parentheses, angles, dot and the type keywords of templates.
                    if ((code >= 12 && code <= 18) || (code >= 40 && code <= 53)) return Token{Tok::Other};
                    return Fail(L"the .x file has an unknown token");
            }
        }
    }

    // Whitespace and comments are consumed first, then the first byte picks the token kind. Bytes
    // up to and including the space, control characters and zero among them, count as whitespace.
    Token NextText() {
        const std::size_t n = bytes_.size();
        for (;;) {
            while (pos_ < n && bytes_[pos_] <= ' ') ++pos_;
            if (pos_ >= n) return Token{Tok::End};
            const std::uint8_t c = bytes_[pos_];
            // Both # and // start a comment that runs to the end of the line; a single slash falls
            // through and becomes Other.
            if (c == '#' || (c == '/' && pos_ + 1 < n && bytes_[pos_ + 1] == '/')) {
                while (pos_ < n && bytes_[pos_] != '\n') ++pos_;
                continue;
            }
            break;
        }
        const std::uint8_t c = bytes_[pos_];
        switch (c) {
            case '{': ++pos_; return Token{Tok::OBrace};
            case '}': ++pos_; return Token{Tok::CBrace};
            case ';':
            case ',': ++pos_; return Token{Tok::Separator};
            case '"': {
                const std::size_t start = ++pos_;
                while (pos_ < n && bytes_[pos_] != '"') ++pos_;
                if (pos_ >= n) return Fail(L"the .x file has an unterminated string");
                // The view stops before the closing quote, and pos_++ steps over that quote. A
                // backslash has no special meaning here, so the first quote ends the string;
                // Material folds doubled backslashes later.
                return Token{Tok::String, View(start, pos_++ - start)};
            }
            case '<':
                while (pos_ < n && bytes_[pos_] != '>') ++pos_;
                if (pos_ >= n) return Fail(L"the .x file has an unterminated GUID");
                ++pos_;
                return Token{Tok::Guid};
            default: break;
        }
        // The "..." of an open template, "[...]": punctuation, not a malformed number.
        if (c == '.' && n - pos_ >= 3 && bytes_[pos_ + 1] == '.' && bytes_[pos_ + 2] == '.') {
            pos_ += 3;
            return Token{Tok::Other};
        }
        if (IsWordChar(c)) {
            const std::size_t start = pos_;
            while (pos_ < n && IsWordChar(bytes_[pos_])) ++pos_;
            const std::string_view word = View(start, pos_ - start);
            // Only the exact lower-case word opens a template, whereas SameType compares object
            // types without regard to case.
            if (IsNameStart(c)) return Token{word == "template" ? Tok::Template : Tok::Name, word};
            double value = 0;
            // from_chars takes no leading plus sign, so it is cut off first. The token keeps the
            // full word, and the Parser's Int and Float cut the sign again.
            const std::string_view digits = word[0] == '+' ? word.substr(1) : word;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The whole word must be consumed. 1.5 passes; 2Box stops after the 2 and becomes a
            // name on the next line; -x converts nothing and is an error.
            if (ec == std::errc() && end == digits.data() + digits.size()) return Token{Tok::Number, word};
            if (c >= '0' && c <= '9') return Token{Tok::Name, word};  // a name that begins with a digit
            return Fail(L"the .x file has a malformed number");
        }
        // Stepping over the byte guarantees progress. Square brackets in a template take this
        // path.
        ++pos_;
        return Token{Tok::Other};
    }

    std::span<const std::uint8_t> bytes_;
    bool binary_;
    std::size_t floatBytes_;
    std::size_t pos_ = 16;
    Tok listKind_ = Tok::Int;
    // Elements of the current list not yet returned; 0 means the next binary read expects a token
    // code.
    std::uint32_t listLeft_ = 0;
    bool peeked_ = false;
    Token peek_;
    const wchar_t* why_ = L"the .x file cannot be read";
};

// ASCII letters are folded by hand, so the result does not depend on the locale. Comparing the
// lengths first keeps b[i] in range.
bool SameType(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Recursive descent over the Lexer's tokens. Methods that read an object's body are entered after
// its opening brace and return true with the matching closing brace consumed. After a false the
// position in the input is undefined, so parsing has to stop.
class Parser {
public:
    Parser(Lexer& lexer, XFileScene& scene) : lex_(lexer), scene_(scene) {}

    const wchar_t* Why() const { return why_; }

    bool File() {
        scene_.frames.emplace_back();  // the unnamed root; replaced below by a lone top-level frame
        for (;;) {
            const Token t = lex_.Next();
            switch (t.kind) {
                case Tok::End: return Finish();
                case Tok::Separator: continue;
                case Tok::Template:
                    // The operands run left to right, so the name is read before the brace. The
                    // template's body is then skipped, since the layouts of the object kinds
                    // handled here are fixed in code.
                    if (lex_.Next().kind != Tok::Name || lex_.Next().kind != Tok::OBrace)
                        return Fail(L"the .x file has a damaged template");
                    if (!Skip()) return false;
                    continue;
                case Tok::Name: {
                    std::string name;
                    if (!Open(name)) return false;
                    // t.text still holds the type after Open has read more tokens, because it
                    // views the input and not a buffer of the lexer.
                    if (!TopObject(t.text, name)) return false;
                    continue;
                }
                case Tok::Error: return Fail(lex_.Why());
                default: return Fail(L"the .x file has data outside any object");
            }
        }
    }

private:
    bool Fail(const wchar_t* why) {
        why_ = why;
        return false;
    }
    // A value or brace was due and `t` came instead.
    bool Truncated(const Token& t) {
        // An Error token means the lexer already has the precise reason, so that one is reported.
        return Fail(t.kind == Tok::Error ? lex_.Why() : L"the .x file is truncated or damaged");
    }

    // Data values; separators between them are skipped.
    Token NextValue() {
        // Runs of separators are skipped, so "1;2;," and "1,2" read the same. Counts in the data,
        // not punctuation, decide where a list ends.
        Token t = lex_.Next();
        while (t.kind == Tok::Separator) t = lex_.Next();
        return t;
    }
    bool Int(std::uint32_t& out) {
        const Token t = NextValue();
        if (t.kind == Tok::Int) {
            out = t.integer;
            return true;
        }
        if (t.kind == Tok::Number) {
            const std::string_view digits = t.text[0] == '+' ? t.text.substr(1) : t.text;
            std::uint64_t v = 0;
            // Reading into 64 bits and then testing the range makes 4294967295 the largest value
            // taken. -1 fails for its sign, and 1.0 because characters are left over.
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (ec == std::errc() && end == digits.data() + digits.size() && v <= 0xFFFFFFFFu) {
                out = static_cast<std::uint32_t>(v);
                return true;
            }
            return Fail(L"the .x file has a malformed integer");
        }
        return Truncated(t);
    }
    bool Float(float& out) {
        const Token t = NextValue();
        if (t.kind == Tok::Float) {
            out = ToFloat(t.real);
            return true;
        }
        // An integer token where a float is due is converted by value, not by bit pattern: 3 gives
        // 3.0. DeclData needs the bit pattern and therefore reads its words through Int.
        if (t.kind == Tok::Int) {
            out = static_cast<float>(t.integer);
            return true;
        }
        if (t.kind == Tok::Number) {
            const std::string_view digits = t.text[0] == '+' ? t.text.substr(1) : t.text;
            double v = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), v);  // checked by the lexer
            out = ToFloat(v);
            return true;
        }
        return Truncated(t);
    }
    bool String(std::string& out) {
        const Token t = NextValue();
        if (t.kind != Tok::String) return Truncated(t);
        out.assign(t.text);
        return true;
    }
    bool Floats(float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!Float(out[i])) return false;
        return true;
    }
    bool Vector(Vec3& v) { return Float(v.x) && Float(v.y) && Float(v.z); }
    bool Matrix(Mat4& m) { return Floats(m.Data(), 16); }

    // After an object's type name: its optional name, the opening brace and an optional GUID.
    bool Open(std::string& name) {
        // name is left as the caller passed it, which is empty, when the object has none.
        Token t = lex_.Next();
        if (t.kind == Tok::Name) {
            name.assign(t.text);
            t = lex_.Next();
        }
        if (t.kind != Tok::OBrace)
            return t.kind == Tok::Error ? Fail(lex_.Why()) : Fail(L"the .x file has a damaged object");
        // Peeked and not simply read, because the token here may already be the object's first
        // data value.
        if (lex_.Peek().kind == Tok::Guid) lex_.Next();
        return true;
    }

    // The rest of an object whose opening brace was read, nested objects and all.
    bool Skip() {
        // Braces are counted instead of recursed into, so skipped objects may nest without using
        // the call stack or the depth limit.
        int depth = 1;
        for (;;) {
            const Token t = lex_.Next();
            switch (t.kind) {
                case Tok::OBrace: ++depth; break;
                case Tok::CBrace:
                    if (--depth == 0) return true;
                    break;
                case Tok::Int:
                // The rest of a binary list cannot hold braces, so it is jumped over in one step.
                case Tok::Float: lex_.DropList(); break;
                case Tok::End:
                case Tok::Error: return Truncated(t);
                default: break;
            }
        }
    }

    // What follows an object's data: nested objects (handed to `child` with their type and name
    // after their opening brace), references (handed to `reference`) up to the closing brace.
    // Data beyond what the object's kind defines is passed over.
    template <typename Child, typename Reference>
    bool Members(Child child, Reference reference) {
        // depth_ counts the active Members calls and is lowered at the closing brace. Error
        // returns leave it raised, which has no effect because a failure ends the whole parse.
        // With 256 calls active, the next one is refused.
        if (++depth_ > kMaxDepth) return Fail(L"the .x file nests objects too deeply");
        for (;;) {
            const Token t = lex_.Next();
            switch (t.kind) {
                case Tok::CBrace: --depth_; return true;
                case Tok::Separator:
                case Tok::Number:
                case Tok::String:
                case Tok::Guid: break;
                case Tok::Int:
                case Tok::Float: lex_.DropList(); break;
                // A brace with no type name before it is a reference: a name, a name with a GUID,
                // or a GUID alone. The last form reaches the callback with an empty name, which
                // Finish does not find if a material was meant.
                case Tok::OBrace: {
                    Token r = lex_.Next();
                    std::string_view name;
                    if (r.kind == Tok::Name) {
                        name = r.text;
                        r = lex_.Next();
                        if (r.kind == Tok::Guid) r = lex_.Next();
                    } else if (r.kind == Tok::Guid) {
                        r = lex_.Next();
                    }
                    if (r.kind != Tok::CBrace)
                        return r.kind == Tok::Error ? Fail(lex_.Why()) : Fail(L"the .x file has a damaged reference");
                    if (!reference(std::string(name))) return false;
                    break;
                }
                case Tok::Name: {
                    std::string name;
                    // Open runs first, so child starts behind the opening brace and must consume
                    // the closing one itself, as Skip and Members do.
                    if (!Open(name) || !child(t.text, name)) return false;
                    break;
                }
                case Tok::End:
                case Tok::Error: return Truncated(t);
                default: return Fail(L"the .x file has a damaged object");
            }
        }
    }
    // Ends an object whose data has been read and whose nested content is not wanted, while still
    // checking its structure down to the closing brace.
    bool NoMembers() {
        return Members([this](std::string_view, const std::string&) { return Skip(); },
                       [](const std::string&) { return true; });
    }

    bool TopObject(std::string_view type, const std::string& name) {
        // Parent 0 is the root that File creates before it reads any object, so top-level frames
        // and meshes hang from it.
        if (SameType(type, "Frame")) return Frame(0, name);
        if (SameType(type, "Mesh")) return Mesh(0, name);
        if (SameType(type, "Material")) return Material(name, nullptr);
        if (SameType(type, "AnimationSet")) return AnimationSetObject(name);
        if (SameType(type, "AnimTicksPerSecond")) {
            std::uint32_t ticks = 0;
            if (!Int(ticks)) return false;
            // Kept aside because animation sets may come before this object; Finish writes the
            // rate into them. A later object of this type replaces the value.
            ticksPerSecond_ = ticks;
            return NoMembers();
        }
        return Skip();
    }

    bool Frame(std::uint32_t parent, const std::string& name) {
        // Taken before the push, so it is the index the new frame gets: with two frames present,
        // self is 2. Frames are reached by index from here on, since nested frames grow the vector
        // and would leave a reference dangling.
        const auto self = static_cast<std::uint32_t>(scene_.frames.size());
        XFrameRecord frame;
        frame.name = name;
        frame.parent = static_cast<int>(parent);
        scene_.frames.push_back(std::move(frame));
        scene_.frames[parent].children.push_back(self);
        return Members(
            [&](std::string_view type, const std::string& childName) {
                if (SameType(type, "FrameTransformMatrix")) return Matrix(scene_.frames[self].transform) && NoMembers();
                if (SameType(type, "Frame")) return Frame(self, childName);
                if (SameType(type, "Mesh")) return Mesh(self, childName);
                return Skip();
            },
            [](const std::string&) { return true; });  // references to meshes elsewhere are not placed
    }

    // Reads a mesh's corners and, for Normals, its normal indices. sizes gets the corner count of
    // each face and indices the corners in a row: a quad and a triangle add {4, 3} and seven
    // indices. An index must be below indexLimit, so it can be used on the matching array later.
    bool Faces(std::uint32_t indexLimit, std::vector<std::uint32_t>& sizes, std::vector<std::uint32_t>& indices,
               const wchar_t* outOfRange) {
        std::uint32_t faces = 0;
        if (!Int(faces)) return false;
        for (std::uint32_t f = 0; f < faces; ++f) {
            std::uint32_t corners = 0;
            if (!Int(corners)) return false;
            sizes.push_back(corners);
            for (std::uint32_t k = 0; k < corners; ++k) {
                std::uint32_t index = 0;
                if (!Int(index)) return false;
                if (index >= indexLimit) return Fail(outOfRange);
                indices.push_back(index);
            }
        }
        return true;
    }

    bool Mesh(std::uint32_t frame, const std::string& name) {
        // Built as a local record and appended after its members are read, so until then the size
        // of scene_.meshes is the index this mesh will get. MaterialList depends on that.
        XMeshRecord mesh;
        mesh.name = name;
        std::uint32_t count = 0;
        if (!Int(count)) return false;
        // The count comes from the file, so nothing is reserved for it: a count larger than the
        // data fails at the missing value instead of first asking for the memory.
        for (std::uint32_t v = 0; v < count; ++v) {
            Vec3 p;
            if (!Vector(p)) return false;
            mesh.positions.push_back(p);
        }
        if (!Faces(count, mesh.faceSizes, mesh.faceIndices, L"the .x file has a face index out of range")) return false;
        std::vector<std::uint32_t> normalSizes;
        std::vector<Vec3> declNormals;
        const bool ok = Members(
            [&](std::string_view type, const std::string&) {
                if (SameType(type, "MeshNormals")) return Normals(mesh, normalSizes);
                if (SameType(type, "MeshTextureCoords")) return TextureCoords(mesh);
                if (SameType(type, "MeshVertexColors")) return VertexColours(mesh);
                if (SameType(type, "MeshMaterialList")) return MaterialList(mesh);
                if (SameType(type, "SkinWeights")) return SkinWeights(mesh);
                if (SameType(type, "DeclData")) return DeclData(mesh, declNormals);
                return Skip();
            },
            [](const std::string&) { return true; });
        if (!ok) return false;
        // A separate normal list must repeat the face layout exactly, because entry k of both
        // index lists has to mean the same corner. Sizes {4, 3} against {3, 4} are refused
        // although both hold seven indices. Normals from DeclData serve only when MeshNormals gave
        // no faces.
        if (!normalSizes.empty() || !mesh.normalIndices.empty()) {
            if (normalSizes != mesh.faceSizes) return Fail(L"the .x file's normals do not match its faces");
        } else if (!declNormals.empty()) {
            mesh.normals = std::move(declNormals);
            // DeclData gives one normal per vertex, so the position indices select the normals as
            // well.
            mesh.normalIndices = mesh.faceIndices;
        }
        // A list that gives no face a slot puts every face in its first material.
        if (mesh.faceMaterials.empty() && !mesh.materials.empty()) mesh.faceMaterials.assign(mesh.faceSizes.size(), 0);
        // Checked after the members, when the list of materials is complete. References still to
        // be resolved already occupy a slot and so count here.
        for (std::uint32_t slot : mesh.faceMaterials)
            if (slot >= mesh.materials.size()) return Fail(L"the .x file gives a face a material it does not list");
        const auto index = static_cast<std::uint32_t>(scene_.meshes.size());
        scene_.meshes.push_back(std::move(mesh));
        scene_.frames[frame].meshes.push_back(index);
        return true;
    }

    bool Normals(XMeshRecord& mesh, std::vector<std::uint32_t>& sizes) {
        if (!mesh.normals.empty() || !sizes.empty()) return Fail(L"the .x file has a mesh with two normal lists");
        std::uint32_t count = 0;
        if (!Int(count)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            Vec3 n;
            if (!Vector(n)) return false;
            mesh.normals.push_back(n);
        }
        // Normal indices are limited by the number of normals, which may differ from the number of
        // vertices.
        return Faces(count, sizes, mesh.normalIndices, L"the .x file has a normal index out of range") && NoMembers();
    }

    bool TextureCoords(XMeshRecord& mesh) {
        std::uint32_t count = 0;
        if (!Int(count)) return false;
        std::vector<Vec2> coords;
        for (std::uint32_t i = 0; i < count; ++i) {
            Vec2 uv;
            if (!Float(uv.x) || !Float(uv.y)) return false;
            coords.push_back(uv);
        }
        // Too few coordinates are an error, while surplus ones are cut off below, so a stored set
        // has exactly one entry per vertex.
        if (coords.size() < mesh.positions.size())
            return Fail(L"the .x file has fewer texture coordinates than vertices");
        coords.resize(mesh.positions.size());
        // The first empty set takes the coordinates; when all are filled, they are dropped without
        // an error.
        for (auto& set : mesh.texCoords)
            if (set.empty()) {
                set = std::move(coords);
                break;
            }
        return NoMembers();
    }

    bool VertexColours(XMeshRecord& mesh) {
        std::uint32_t count = 0;
        if (!Int(count)) return false;
        // Vertices the list does not mention stay opaque white. Colours that DeclData stored
        // earlier are kept and overwritten entry by entry.
        if (mesh.colours.empty()) mesh.colours.assign(mesh.positions.size(), Vec4(1, 1, 1, 1));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t vertex = 0;
            Vec4 c;
            if (!Int(vertex) || !Float(c.x) || !Float(c.y) || !Float(c.z) || !Float(c.w)) return false;
            if (vertex >= mesh.positions.size())
                return Fail(L"the .x file has a vertex colour for a vertex out of range");
            mesh.colours[vertex] = c;
        }
        return NoMembers();
    }

    bool MaterialList(XMeshRecord& mesh) {
        if (!mesh.faceMaterials.empty() || !mesh.materials.empty())
            return Fail(L"the .x file has a mesh with two material lists");
        std::uint32_t declared = 0, count = 0;
        // declared is read to keep the place in the data but is not used: the materials that
        // really follow are what Mesh checks the slots against.
        if (!Int(declared) || !Int(count)) return false;
        // The entries are later fitted to the number of faces: with 12 faces, the single entry 2
        // becomes twelve 2s, and a longer list is cut.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t slot = 0;
            if (!Int(slot)) return false;
            mesh.faceMaterials.push_back(slot);
        }
        // Fewer entries than faces: the last one holds for the rest.
        if (!mesh.faceMaterials.empty()) mesh.faceMaterials.resize(mesh.faceSizes.size(), mesh.faceMaterials.back());
        auto* meshPtr = &mesh;
        const std::size_t meshIndex = scene_.meshes.size();  // meshes do not nest
        return Members(
            [this, meshPtr](std::string_view type, const std::string& name) {
                if (!SameType(type, "Material")) return Skip();
                std::uint32_t index = 0;
                if (!Material(name, &index)) return false;
                meshPtr->materials.push_back(index);
                return true;
            },
            [this, meshPtr, meshIndex](const std::string& name) {
                // Resolved once the whole file is read: a material may be defined after its use.
                pendingMaterials_.push_back({meshIndex, meshPtr->materials.size(), name});
                // Holds the slot so that later materials keep their positions; Finish overwrites
                // the 0 with the real index.
                meshPtr->materials.push_back(0);
                return true;
            });
    }

    // index is null for top-level materials, which meshes reach by name. Materials inside a mesh
    // also enter scene_.materials, so another mesh can refer to them by name too.
    bool Material(const std::string& name, std::uint32_t* index) {
        XMaterialRecord record;
        record.name = name;
        MeshMaterial& m = record.material;
        float power = 0;
        // Eleven floats in file order: diffuse with alpha, power, then specular and emissive
        // without alpha, which is why their w is set by hand.
        if (!Floats(&m.diffuse.x, 4) || !Float(power) || !Floats(&m.specular.x, 3) || !Floats(&m.emissive.x, 3))
            return false;
        m.power = power;
        m.specular.w = 1;
        m.emissive.w = 1;
        bool hasTexture = false;
        const bool ok = Members(
            [&](std::string_view type, const std::string&) {
                if (!SameType(type, "TextureFilename")) return Skip();
                std::string file;
                if (!String(file)) return false;
                // The first file name wins; later ones are read and dropped.
                if (!hasTexture) {
                    // Text writers escape the path's backslashes; the name means single ones.
                    std::string path;
                    // Copies one backslash and jumps over the second of a pair: maps\\wood.bmp
                    // becomes maps\wood.bmp. A single backslash stays, and four in a row become
                    // two.
                    for (std::size_t i = 0; i < file.size(); ++i) {
                        path += file[i];
                        if (file[i] == '\\' && i + 1 < file.size() && file[i + 1] == '\\') ++i;
                    }
                    m.textureFileName = os::Utf8ToWide(path);
                    hasTexture = true;
                }
                return NoMembers();
            },
            [](const std::string&) { return true; });
        if (!ok) return false;
        if (index) *index = static_cast<std::uint32_t>(scene_.materials.size());
        scene_.materials.push_back(std::move(record));
        return true;
    }

    bool SkinWeights(XMeshRecord& mesh) {
        XSkinWeightsRecord skin;
        std::uint32_t count = 0;
        if (!String(skin.frameName) || !Int(count)) return false;
        // All vertex indices come first, then as many weights, so entry i of both arrays belongs
        // together.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t vertex = 0;
            if (!Int(vertex)) return false;
            if (vertex >= mesh.positions.size())
                return Fail(L"the .x file has a bone weight for a vertex out of range");
            skin.vertices.push_back(vertex);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            float w = 0;
            if (!Float(w)) return false;
            skin.weights.push_back(w);
        }
        if (!Matrix(skin.offset)) return false;
        mesh.skins.push_back(std::move(skin));
        return NoMembers();
    }

    // Vertex elements as a declaration gives them, each value a double word (floats by their bit
    // patterns). Normals, the first two texture sets and the first colour are taken.
    bool DeclData(XMeshRecord& mesh, std::vector<Vec3>& normals) {
        struct Element {
            std::uint32_t type, usage, usageIndex, offset;
        };
        // Double words per element type (FLOAT1..4, D3DCOLOR, UBYTE4, SHORT2, SHORT4, UBYTE4N,
        // SHORT2N, SHORT4N, USHORT2N, USHORT4N, UDEC3, DEC3N, FLOAT16_2, FLOAT16_4).
        static constexpr std::array<std::uint32_t, 17> kSize = {1, 2, 3, 4, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1, 2};
        std::uint32_t count = 0;
        if (!Int(count)) return false;
        std::vector<Element> elements;
        std::uint32_t stride = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t type = 0, method = 0, usage = 0, usageIndex = 0;
            if (!Int(type) || !Int(method) || !Int(usage) || !Int(usageIndex)) return false;
            if (type >= kSize.size()) return Fail(L"the .x file has a vertex element of an unknown type");
            // The offset is the sum of the sizes so far, in double words. A float3 position, a
            // float3 normal and float2 coordinates get offsets 0, 3 and 6 and a stride of 8.
            elements.push_back({type, usage, usageIndex, stride});
            stride += kSize[type];
        }
        std::uint32_t words = 0;
        if (!Int(words)) return false;
        std::vector<std::uint32_t> data;
        for (std::uint32_t i = 0; i < words; ++i) {
            std::uint32_t w = 0;
            if (!Int(w)) return false;
            data.push_back(w);
        }
        const std::size_t vertices = mesh.positions.size();
        // With a stride of 8, 100 vertices need 800 words. This one test covers the reads below,
        // and the 64-bit product does not wrap where size_t has 32 bits.
        if (std::uint64_t(stride) * vertices > data.size())
            return Fail(L"the .x file has less vertex data than its vertices need");
        auto real = [&](std::size_t at) {
            float f;
            std::memcpy(&f, &data[at], 4);
            return f;
        };
        for (const Element& e : elements) {
            const bool float2 = e.type == 1, float3 = e.type == 2, float4 = e.type == 3, colour = e.type == 4;
            // An element is taken when usage, index and type fit and its target is still empty, so
            // data read earlier is kept; other elements are passed over. With a stride of 8 and
            // offset 3, the normal of vertex 2 starts at word 2 * 8 + 3 = 19.
            if (e.usage == D3DDECLUSAGE_NORMAL && e.usageIndex == 0 && float3 && normals.empty()) {
                for (std::size_t v = 0; v < vertices; ++v) {
                    const std::size_t at = v * stride + e.offset;
                    normals.emplace_back(real(at), real(at + 1), real(at + 2));
                }
            } else if (e.usage == D3DDECLUSAGE_TEXCOORD && e.usageIndex < 2 && float2 &&
                       mesh.texCoords[e.usageIndex].empty()) {
                for (std::size_t v = 0; v < vertices; ++v) {
                    const std::size_t at = v * stride + e.offset;
                    mesh.texCoords[e.usageIndex].emplace_back(real(at), real(at + 1));
                }
            } else if (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex == 0 && (colour || float4) &&
                       mesh.colours.empty()) {
                for (std::size_t v = 0; v < vertices; ++v) {
                    const std::size_t at = v * stride + e.offset;
                    if (float4) {
                        mesh.colours.emplace_back(real(at), real(at + 1), real(at + 2), real(at + 3));
                    } else {
                        // The word is laid out as 0xAARRGGBB, while the record wants red, green,
                        // blue, alpha: 0x80FF0000 becomes (1, 0, 0, 0.502).
                        const std::uint32_t argb = data[at];
                        mesh.colours.emplace_back(float((argb >> 16) & 0xFF) / 255.0f,
                                                  float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                                                  float(argb >> 24) / 255.0f);
                    }
                }
            }
        }
        // A second texture set that comes without a first takes the first place.
        if (mesh.texCoords[0].empty() && !mesh.texCoords[1].empty()) std::swap(mesh.texCoords[0], mesh.texCoords[1]);
        return NoMembers();
    }

    bool AnimationSetObject(const std::string& name) {
        // The tick rate and duration are filled in by Finish, once the whole file has been read.
        AnimationSet set;
        set.name = os::Utf8ToWide(name);
        if (!Members(
                [&](std::string_view type, const std::string&) {
                    if (!SameType(type, "Animation")) return Skip();
                    AnimationTrack track;
                    if (!Animation(track)) return false;
                    set.tracks.push_back(std::move(track));
                    return true;
                },
                [](const std::string&) { return true; }))
            return false;
        scene_.animationSets.push_back(std::move(set));
        return true;
    }

    bool Animation(AnimationTrack& track) {
        bool named = false;
        return Members(
            [&](std::string_view type, const std::string&) {
                if (!SameType(type, "AnimationKey")) return Skip();
                return AnimationKey(track);
            },
            [&](const std::string& frame) {
                // The first reference names the track and later ones are ignored. A flag is used
                // rather than a test for an empty name, because a reference by GUID alone passes
                // an empty string.
                if (!named) track.frameName = os::Utf8ToWide(frame);
                named = true;
                return true;
            });
    }

    bool AnimationKey(AnimationTrack& track) {
        std::uint32_t type = 0, count = 0;
        if (!Int(type) || !Int(count)) return false;
        // Value counts by key type: 0 rotation, 1 scale, 2 position, 3 and 4 a whole matrix. The
        // type must be tested before it indexes this table, and the comparison with values keeps
        // the read inside v[16].
        static constexpr std::uint32_t kValues[] = {4, 3, 3, 16, 16};
        if (type > 4) return Fail(L"the .x file has an animation key of an unknown type");
        for (std::uint32_t k = 0; k < count; ++k) {
            std::uint32_t time = 0, values = 0;
            float v[16] = {};
            if (!Int(time) || !Int(values)) return false;
            if (values != kValues[type]) return Fail(L"the .x file has an animation key of the wrong size");
            if (!Floats(v, static_cast<int>(values))) return false;
            switch (type) {
                // A stored identity (1, 0, 0, 0) becomes (0, 0, 0, -1), which is still no
                // rotation.
                case 0:
                    // Stored as (w, x, y, z) of the inverse rotation. Its conjugate is the rotation,
                    // whose row-vector matrix MatrixRotationQuaternion gives; we keep the conjugate's
                    // negation (the same rotation), the components this import has always given.
                    track.rotations.push_back({double(time), math::Quat(v[1], v[2], v[3], -v[0])});
                    break;
                case 1: track.scales.push_back({double(time), Vec3(v[0], v[1], v[2])}); break;
                case 2: track.positions.push_back({double(time), Vec3(v[0], v[1], v[2])}); break;
                // A matrix key is split into position, rotation and scale with the same time, so
                // it adds one key to each of the three lists.
                default: {
                    const Mat4 m(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
                                 v[14], v[15]);
                    Vec3 scale, translation;
                    math::Quat rotation;
                    math::MatrixDecompose(&scale, &rotation, &translation, m);
                    track.positions.push_back({double(time), translation});
                    track.rotations.push_back({double(time), rotation});
                    track.scales.push_back({double(time), scale});
                }
            }
        }
        return NoMembers();
    }

    bool Finish() {
        // The keys are views of the names in scene_.materials, so that vector must not change
        // while the map is in use. emplace leaves an existing entry alone, which lets the first of
        // two equal names win.
        std::unordered_map<std::string_view, std::uint32_t> byName;  // the first of each name
        for (std::size_t i = 0; i < scene_.materials.size(); ++i)
            if (!scene_.materials[i].name.empty())
                byName.emplace(scene_.materials[i].name, static_cast<std::uint32_t>(i));
        for (const auto& p : pendingMaterials_) {
            const auto it = byName.find(p.name);
            if (it == byName.end()) return Fail(L"the .x file refers to a material it does not define");
            scene_.meshes[p.mesh].materials[p.slot] = it->second;
        }
        const XFrameRecord& top = scene_.frames[0];
        // The lone frame becomes the root, but frames[0] stays in the vector so that no index
        // shifts: frames {unnamed, A, B} with B under A give root 1. With several top-level
        // frames, or a mesh directly under the unnamed root, scene_.root is left as it was.
        if (top.children.size() == 1 && top.meshes.empty()) {
            scene_.root = top.children[0];
            scene_.frames[scene_.root].parent = -1;
        }
        for (AnimationSet& set : scene_.animationSets) {
            set.ticksPerSecond = ticksPerSecond_;
            // The duration is the latest key time in ticks, not seconds. Keys need not be in order
            // because all of them are looked at, and a set without keys gets 0.
            double last = 0;
            for (const AnimationTrack& t : set.tracks) {
                for (const auto& k : t.positions) last = std::max(last, k.time);
                for (const auto& k : t.rotations) last = std::max(last, k.time);
                for (const auto& k : t.scales) last = std::max(last, k.time);
            }
            set.duration = last;
        }
        return true;
    }

    struct PendingMaterial {
        std::size_t mesh;  // index the mesh gets in the scene when its object ends
        std::size_t slot;
        std::string name;
    };

    // The lexer and the scene are borrowed and must outlive the parser.
    Lexer& lex_;
    XFileScene& scene_;
    const wchar_t* why_ = L"the .x file cannot be read";
    int depth_ = 0;
    // Stays 0 when the file gives no rate, and the animation sets then carry that 0.
    double ticksPerSecond_ = 0;
    std::vector<PendingMaterial> pendingMaterials_;
};

}  // namespace

// On failure out keeps its old contents and error, which may be null, gets the reason. On success
// error is not touched.
bool XFileReader::Read(std::span<const std::uint8_t> bytes, XFileScene& out, std::wstring* error) {
    auto fail = [&](const wchar_t* why) {
        if (error) *error = why;
        return false;
    };
    // The length is tested first, so the comparison and the two header views below stay inside the
    // input.
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0) return fail(L"not an .x file");
    // The encoding is at bytes 8 to 11 and the float width in bits at 12 to 15. Bytes 4 to 7 are
    // not examined.
    const std::string_view format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
    const std::string_view floats(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    if (floats != "0032" && floats != "0064") return fail(L"the .x file header is damaged");
    // Tested before the general format check so that compressed files get a message of their own.
    if (format == "tzip" || format == "bzip") return fail(L"compressed .x files are not supported");
    if (format != "txt " && format != "bin ") return fail(L"the .x file header is damaged");
    Lexer lexer(bytes, format == "bin ", floats == "0064" ? 8 : 4);
    XFileScene scene;
    Parser parser(lexer, scene);
    if (!parser.File()) return fail(parser.Why());
    out = std::move(scene);
    return true;
}

}  // namespace sys::gfx
