/*
 * Turns effect text into an EffectDescription by recursive descent, reading left to right with one
 * token of lookahead. EffectParser::Parse drives a Parser, whose rules test the current token,
 * consume what they accept through Advance, and return false once Fail has recorded a message.
 * State names are looked up in static tables that give the state number and the kind of value it
 * takes, so the result holds plain numbers. Texture references in passes are resolved while
 * reading, so a parameter has to be declared above the technique that uses it. The caller's
 * description changes only when the entire text parses.
 */
#include "sys/gfx/EffectParser.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <optional>

#include "sys/gfx/Types.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

// One spelling of an enumerated state value. The number goes unchanged into
// EffectStateValue::value, so it has to be the one Direct3D 9 defines for that name.
struct EnumValue {
    const char* name;
    std::uint32_t value;
};

// Serves the colour and the separate alpha factors alike: SrcBlend = SrcAlpha and SrcBlendAlpha =
// SrcAlpha both store 5.
constexpr EnumValue kBlend[] = {
    {"Zero", 1},         {"One", 2},           {"SrcColor", 3},         {"InvSrcColor", 4},  {"SrcAlpha", 5},
    {"InvSrcAlpha", 6},  {"DestAlpha", 7},     {"InvDestAlpha", 8},     {"DestColor", 9},    {"InvDestColor", 10},
    {"SrcAlphaSat", 11}, {"BothSrcAlpha", 12}, {"BothInvSrcAlpha", 13}, {"BlendFactor", 14}, {"InvBlendFactor", 15}};
constexpr EnumValue kCull[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
// Shared by the depth, alpha and stencil tests.
constexpr EnumValue kCmp[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},        {"LessEqual", 4},
                              {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}, {"Always", 8}};
constexpr EnumValue kFill[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}};
constexpr EnumValue kBlendOp[] = {{"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4}, {"Max", 5}};
constexpr EnumValue kStencilOp[] = {{"Keep", 1},    {"Zero", 2},   {"Replace", 3}, {"IncrSat", 4},
                                    {"DecrSat", 5}, {"Invert", 6}, {"Incr", 7},    {"Decr", 8}};
constexpr EnumValue kShade[] = {{"Flat", 1}, {"Gouraud", 2}};
constexpr EnumValue kAddress[] = {{"Wrap", 1}, {"Mirror", 2}, {"Clamp", 3}, {"Border", 4}, {"MirrorOnce", 5}};
// Starts at 0, unlike the tables above: None is a filter value in its own right, and as MipFilter
// it turns mipmapping off.
constexpr EnumValue kFilter[] = {{"None", 0}, {"Point", 1}, {"Linear", 2}, {"Anisotropic", 3}};

// Decides how StateValue reads the right-hand side of a state and how the 32 bits it stores are
// formed.
enum class Kind { Bool, UInt, Float, Enum };

// Maps a state's name in the text to its device number and to the form of its value.
struct StateInfo {
    const char* name;
    std::uint32_t state;
    Kind kind;
    // Set for Kind::Enum only; other kinds keep null and a count of 0. It points into the static
    // tables above, so nothing owns or frees it.
    const EnumValue* values = nullptr;
    std::size_t valueCount = 0;
};

// Builds an enumerated entry. N is deduced from the array itself, so adding a name to a value
// table needs no count to be changed.
template <std::size_t N>
constexpr StateInfo E(const char* name, std::uint32_t state, const EnumValue (&values)[N]) {
    return {name, state, Kind::Enum, values, N};
}

// A pass can set just the render states listed here. The kind must match what the device expects:
// a Float entry is stored as float bits, so marking DepthBias as UInt would store 1 as the integer
// 1 instead of 0x3F800000. Lookup ignores case, so names must differ by more than case.
const StateInfo kRenderStates[] = {
    {"ZEnable", D3DRS_ZENABLE, Kind::Bool},
    E("FillMode", D3DRS_FILLMODE, kFill),
    E("ShadeMode", D3DRS_SHADEMODE, kShade),
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, Kind::Bool},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, Kind::Bool},
    E("SrcBlend", D3DRS_SRCBLEND, kBlend),
    E("DestBlend", D3DRS_DESTBLEND, kBlend),
    E("CullMode", D3DRS_CULLMODE, kCull),
    E("ZFunc", D3DRS_ZFUNC, kCmp),
    {"AlphaRef", D3DRS_ALPHAREF, Kind::UInt},
    E("AlphaFunc", D3DRS_ALPHAFUNC, kCmp),
    {"DitherEnable", D3DRS_DITHERENABLE, Kind::Bool},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, Kind::Bool},
    {"FogEnable", D3DRS_FOGENABLE, Kind::Bool},
    {"SpecularEnable", D3DRS_SPECULARENABLE, Kind::Bool},
    {"FogColor", D3DRS_FOGCOLOR, Kind::UInt},
    {"FogStart", D3DRS_FOGSTART, Kind::Float},
    {"FogEnd", D3DRS_FOGEND, Kind::Float},
    {"FogDensity", D3DRS_FOGDENSITY, Kind::Float},
    {"StencilEnable", D3DRS_STENCILENABLE, Kind::Bool},
    E("StencilFail", D3DRS_STENCILFAIL, kStencilOp),
    E("StencilZFail", D3DRS_STENCILZFAIL, kStencilOp),
    E("StencilPass", D3DRS_STENCILPASS, kStencilOp),
    E("StencilFunc", D3DRS_STENCILFUNC, kCmp),
    {"StencilRef", D3DRS_STENCILREF, Kind::UInt},
    {"StencilMask", D3DRS_STENCILMASK, Kind::UInt},
    {"StencilWriteMask", D3DRS_STENCILWRITEMASK, Kind::UInt},
    {"TextureFactor", D3DRS_TEXTUREFACTOR, Kind::UInt},
    {"Lighting", D3DRS_LIGHTING, Kind::Bool},
    {"ClipPlaneEnable", D3DRS_CLIPPLANEENABLE, Kind::UInt},
    {"PointSize", D3DRS_POINTSIZE, Kind::Float},
    {"MultiSampleAntialias", D3DRS_MULTISAMPLEANTIALIAS, Kind::Bool},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, Kind::UInt},
    E("BlendOp", D3DRS_BLENDOP, kBlendOp),
    {"ScissorTestEnable", D3DRS_SCISSORTESTENABLE, Kind::Bool},
    {"SlopeScaleDepthBias", D3DRS_SLOPESCALEDEPTHBIAS, Kind::Float},
    {"AntialiasedLineEnable", D3DRS_ANTIALIASEDLINEENABLE, Kind::Bool},
    {"SrgbWriteEnable", D3DRS_SRGBWRITEENABLE, Kind::Bool},
    {"DepthBias", D3DRS_DEPTHBIAS, Kind::Float},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, Kind::Bool},
    E("SrcBlendAlpha", D3DRS_SRCBLENDALPHA, kBlend),
    E("DestBlendAlpha", D3DRS_DESTBLENDALPHA, kBlend),
    E("BlendOpAlpha", D3DRS_BLENDOPALPHA, kBlendOp),
};

// Kept apart from the render states because the two numberings are independent; these names are
// looked up only after Sampler[n].
const StateInfo kSamplerStates[] = {
    E("AddressU", D3DSAMP_ADDRESSU, kAddress),        E("AddressV", D3DSAMP_ADDRESSV, kAddress),
    E("AddressW", D3DSAMP_ADDRESSW, kAddress),        {"BorderColor", D3DSAMP_BORDERCOLOR, Kind::UInt},
    E("MagFilter", D3DSAMP_MAGFILTER, kFilter),       E("MinFilter", D3DSAMP_MINFILTER, kFilter),
    E("MipFilter", D3DSAMP_MIPFILTER, kFilter),       {"MipMapLodBias", D3DSAMP_MIPMAPLODBIAS, Kind::Float},
    {"MaxMipLevel", D3DSAMP_MAXMIPLEVEL, Kind::UInt}, {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, Kind::UInt},
    {"SrgbTexture", D3DSAMP_SRGBTEXTURE, Kind::Bool},
};

// The casts to unsigned char matter: std::tolower has undefined behaviour for negative values,
// which a plain char can hold for bytes above 127.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Linear search ignoring case. The result points into a static table and stays valid; null means
// the name is unknown, which callers turn into an error.
template <std::size_t N>
const StateInfo* FindState(const StateInfo (&table)[N], std::string_view name) {
    for (const StateInfo& s : table)
        if (EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

enum class Tok { Ident, Number, String, Punct, End };

// The text is a view into the parser's input, without the quotes for a String and with its escapes
// still in place. Rules copy what they keep, so the description doesn't depend on the input's
// lifetime.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    int line = 1;
};

// Holds the input by view, so the text must outlive the parser. Rules share the current token and
// follow one convention: on entry it is the first token of their construct, on success the first
// one after it. After a failure the position is not restored, so a parser is good for one Run.
class Parser {
public:
    // Loads the first token, since Run looks at cur_ before anything else. The other members
    // already have their initial values when this body runs.
    explicit Parser(std::string_view text) : text_(text) { Advance(); }

    // Anything that doesn't start with the word technique is read as a parameter declaration.
    // Empty text, or text with comments alone, succeeds with an empty description.
    bool Run(EffectDescription& out) {
        while (cur_.kind != Tok::End) {
            if (cur_.kind == Tok::Ident && cur_.text == "technique") {
                if (!Technique(out)) return false;
            } else if (!Parameter(out)) {
                return false;
            }
        }
        return true;
    }

    std::wstring Error() const { return error_; }

private:
    // Tokens.
    void Advance() {
        // Skips blanks and comments in any mix before reading a token, counting newlines on the
        // way so that errors carry the right line. A comment restarts the loop because more blanks
        // or another comment may follow it.
        for (;;) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            // compare clamps the length near the end of the text but throws if pos_ is beyond it,
            // so pos_ must never exceed text_.size().
            if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            if (text_.compare(pos_, 2, "/*") == 0) {
                std::size_t end = text_.find("*/", pos_ + 2);
                std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
                for (; pos_ < stop; ++pos_)
                    if (text_[pos_] == '\n') ++line_;
                continue;
            }
            break;
        }
        cur_.line = line_;
        // End is produced again on each further call, so a rule may look at the current token at
        // the end of the text without a special check.
        if (pos_ >= text_.size()) {
            cur_ = Token{Tok::End, {}, line_};
            return;
        }
        const std::size_t start = pos_;
        const char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            cur_ = Token{Tok::Ident, text_.substr(start, pos_ - start), line_};
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
            // Takes letters too, which covers hex digits and exponents and leaves the judgement to
            // the conversion. A sign belongs to the number only right after an e: "1e-3" is one
            // token, while "2-1" gives 2, then "-", then 1. Looking at pos_ - 1 is valid because
            // the first character is a digit or a dot, never a sign.
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                    ((text_[pos_] == '-' || text_[pos_] == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
                ++pos_;
            cur_ = Token{Tok::Number, text_.substr(start, pos_ - start), line_};
        } else if (c == '"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
                // Steps over the escaped character, so \" doesn't end the string. A newline is not
                // skipped, which keeps strings on one line.
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
                ++pos_;
            }
            if (pos_ >= text_.size() || text_[pos_] != '"') {
                // Punct rather than End, because End would let Run finish successfully. No rule
                // accepts a quote as punctuation, so parsing fails here, and badString_ lets
                // Describe give the real cause.
                cur_ = Token{Tok::Punct, text_.substr(start, 1), line_};  // unterminated: reported by the caller
                pos_ = text_.size();
                badString_ = true;
                return;
            }
            ++pos_;
            // Drops both quotes: for "ab" at offset 0, pos_ is now 4, and the view starts at 1
            // with length 2.
            cur_ = Token{Tok::String, text_.substr(start + 1, pos_ - start - 2), line_};
        } else {
            ++pos_;
            cur_ = Token{Tok::Punct, text_.substr(start, 1), line_};
        }
    }

    bool Fail(const std::string& what) {
        // Keeps the first message, so a later failure can't hide the cause. The line is that of
        // the current token. Returning false lets rules write return Fail(...).
        if (error_.empty()) error_ = os::FormatW(L"line %d: %s", cur_.line, os::Utf8ToWide(what));
        return false;
    }
    bool Describe(const std::string& expected) {
        // Tested first, since the current token is then a lone quote and "found" would say little
        // about the problem.
        if (badString_) return Fail("a string is not closed");
        if (cur_.kind == Tok::End) return Fail("expected " + expected + " before the end of the file");
        return Fail("expected " + expected + ", found \"" + std::string(cur_.text) + "\"");
    }
    bool IsPunct(char c) const { return cur_.kind == Tok::Punct && cur_.text.size() == 1 && cur_.text[0] == c; }
    bool Expect(char c) {
        if (!IsPunct(c)) return Describe(std::string("\"") + c + "\"");
        Advance();
        return true;
    }
    bool Ident(std::string& out, const char* what) {
        if (cur_.kind != Tok::Ident) return Describe(what);
        out = std::string(cur_.text);
        Advance();
        return true;
    }
    // Reads a non-negative integer, with max inclusive. A minus sign is a separate token, so -1 is
    // refused as not being a number.
    bool Unsigned(std::uint32_t& out, std::uint32_t max) {
        if (cur_.kind != Tok::Number) return Describe("a number");
        auto value = ParseInteger(cur_.text);
        if (!value || *value > max) return Fail("the number " + std::string(cur_.text) + " is out of range");
        out = static_cast<std::uint32_t>(*value);
        Advance();
        return true;
    }

    // Returns nothing for text that isn't a non-negative integer, which Scalar uses to try a
    // floating-point reading instead.
    static std::optional<std::uint64_t> ParseInteger(std::string_view s) {
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            std::uint64_t v = 0;
            // Two characters of prefix and at most eight digits, so a hex value fits in 32 bits.
            if (s.size() > 10) return std::nullopt;
            for (char c : s.substr(2)) {
                if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
                // Shifts in one hex digit at a time: for "0x2F", v goes from 0 to 2, then to 2 *
                // 16 + 15 = 47.
                v = v * 16 + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                            ? c - '0'
                                                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
            }
            return v;
        }
        auto v = os::ParseInt(s);
        if (!v || *v < 0) return std::nullopt;
        return static_cast<std::uint64_t>(*v);
    }

    // A number with an optional sign, or true/false.
    bool Scalar(float& out) {
        bool negative = false;
        if (IsPunct('-')) {
            negative = true;
            Advance();
        }
        // A sign before true or false is refused: with negative set, the word falls through to the
        // number check.
        if (!negative && cur_.kind == Tok::Ident && (cur_.text == "true" || cur_.text == "false")) {
            out = cur_.text == "true" ? 1.0f : 0.0f;
            Advance();
            return true;
        }
        if (cur_.kind != Tok::Number) return Describe("a number");
        std::optional<double> v;
        // Integers first, so hex works here as well: -0x10 gives -16. Results are stored as float,
        // even for int parameters, so whole numbers beyond 16777216 may be rounded.
        if (auto i = ParseInteger(cur_.text))
            v = double(*i);
        else
            v = os::ParseDouble(cur_.text);
        if (!v) return Fail("\"" + std::string(cur_.text) + "\" is not a number");
        out = static_cast<float>(negative ? -*v : *v);
        Advance();
        return true;
    }

    // Fills in the type and shape; what it doesn't set keeps its default of 1. float3x4 gives 3
    // rows and 4 columns, float4 gives 1 row and 4 columns.
    bool ParseType(std::string_view name, EffectParameter& p) {
        // Sizes run from 1 to 4, so 0 can stand for "not a size" in the tests below.
        auto digit = [](char c) { return c >= '1' && c <= '4' ? std::uint32_t(c - '0') : 0u; };
        auto vectorOrMatrix = [&](std::string_view rest) {
            if (rest.empty()) return true;
            if (rest.size() == 1 && digit(rest[0])) {
                p.columns = digit(rest[0]);
                return true;
            }
            if (rest.size() == 3 && digit(rest[0]) && rest[1] == 'x' && digit(rest[2])) {
                p.rows = digit(rest[0]);
                p.columns = digit(rest[2]);
                return true;
            }
            return false;
        };
        if (name.starts_with("float")) {
            p.type = EffectParamType::Float;
            return vectorOrMatrix(name.substr(5));
        }
        if (name.starts_with("int")) {
            p.type = EffectParamType::Int;
            // Integers may be scalars or vectors; int4x4 is turned down by the row check.
            return vectorOrMatrix(name.substr(3)) && p.rows == 1;
        }
        if (name == "bool") return p.type = EffectParamType::Bool, true;
        if (name == "texture") return p.type = EffectParamType::Texture, true;
        return false;
    }

    // Reads one target, such as vs(c4) or sampler(0). The parameter's type and array length must
    // be known by now, because the checks depend on them.
    bool Binding(EffectParameter& p) {
        std::string stage;
        if (!Ident(stage, "vs, ps or sampler")) return false;
        EffectBinding b;
        if (!Expect('(')) return false;
        if (stage == "sampler") {
            if (p.type != EffectParamType::Texture) return Fail("only textures bind to samplers");
            b.stage = EffectBinding::Stage::Sampler;
            b.file = 's';
            if (!Unsigned(b.index, kSamplerCount - 1)) return false;
            if (p.elements > 1) return Fail("texture arrays are not supported");
        } else if (stage == "vs" || stage == "ps") {
            if (p.type == EffectParamType::Texture) return Fail("textures bind to samplers");
            b.stage = stage == "vs" ? EffectBinding::Stage::Vertex : EffectBinding::Stage::Pixel;
            if (cur_.kind != Tok::Ident || cur_.text.size() < 2 ||
                (cur_.text[0] != 'c' && cur_.text[0] != 'i' && cur_.text[0] != 'b'))
                return Describe("a register such as c0");
            b.file = cur_.text[0];
            auto index = ParseInteger(cur_.text.substr(1));
            const std::uint32_t size =
                b.file == 'c' ? (b.stage == EffectBinding::Stage::Vertex ? kVertexFloatRegisters : kPixelFloatRegisters)
                : b.file == 'i' ? kIntRegisters
                                : kBoolRegisters;
            // The entire range has to fit, not just its start: float4x4 m[2] has 4 * 2 = 8
            // registers, so at c4 it takes c4 to c11. The sum is done in 64 bits and can't wrap
            // for a large index.
            if (!index || *index + p.RegisterCount() > size)
                return Fail("register " + std::string(cur_.text) + " is outside the register file");
            b.index = static_cast<std::uint32_t>(*index);
            Advance();
        } else {
            return Fail("unknown binding \"" + stage + "\"");
        }
        p.bindings.push_back(b);
        return Expect(')');
    }

    // Reads type, name, then optionally an array length, bindings and initial values, in that
    // order, up to the semicolon.
    bool Parameter(EffectDescription& out) {
        EffectParameter p;
        std::string type;
        if (!Ident(type, "a parameter type or technique")) return false;
        if (!ParseType(type, p)) return Fail("unknown parameter type \"" + type + "\"");
        if (!Ident(p.name, "a parameter name")) return false;
        // Unique names let a lookup by name identify one parameter. The comparison is
        // case-sensitive, unlike that of state names.
        if (out.FindParameter(p.name) >= 0) return Fail("the parameter \"" + p.name + "\" is declared twice");
        if (out.parameters.size() >= EffectParser::kMaxParameters) return Fail("too many parameters");
        if (IsPunct('[')) {
            Advance();
            if (!Unsigned(p.elements, EffectParser::kMaxArrayElements)) return false;
            // Zero is how EffectParameter marks something that is not an array, so it can't be a
            // declared length.
            if (p.elements == 0) return Fail("an array needs at least one element");
            if (!Expect(']')) return false;
        }
        if (IsPunct(':')) {
            do {
                // Consumes the colon the first time and a comma on later rounds, so one parameter
                // can have several targets, as in ": vs(c0), ps(c3)".
                Advance();
                if (!Binding(p)) return false;
            } while (IsPunct(','));
        }
        if (IsPunct('=')) {
            Advance();
            if (p.type == EffectParamType::Texture) return Fail("textures take no initial value");
            if (IsPunct('{')) {
                Advance();
                while (!IsPunct('}')) {
                    float v = 0;
                    // Checked before each value is read, so a long list stops at the declared size
                    // instead of growing.
                    if (p.initial.size() >= p.ValueCount()) return Fail("too many values for \"" + p.name + "\"");
                    if (!Scalar(v)) return false;
                    p.initial.push_back(v);
                    // Leaves at the last value; after a comma the loop tests for the brace again,
                    // so a trailing comma is accepted.
                    if (!IsPunct(',')) break;
                    Advance();
                }
                if (!Expect('}')) return false;
            } else {
                float v = 0;
                if (!Scalar(v)) return false;
                p.initial.push_back(v);
            }
            // Partial lists are not padded, and one value isn't spread over a vector: float4 needs
            // four values, and float2 a[3] needs 2 * 3 = 6. With no "=", initial stays empty.
            if (p.initial.size() != p.ValueCount())
                return Fail(os::Format("\"%s\" needs %u values", p.name, p.ValueCount()));
        }
        out.parameters.push_back(std::move(p));
        return Expect(';');
    }

    // Produces the 32 bits for one state according to its kind. Enumerated values may also be
    // given as numbers: CullMode = 3 stores the same as CullMode = CCW.
    bool StateValue(const StateInfo& info, std::uint32_t& value) {
        if (info.kind == Kind::Enum && cur_.kind == Tok::Ident) {
            for (std::size_t i = 0; i < info.valueCount; ++i)
                if (EqualsNoCase(info.values[i].name, cur_.text)) {
                    value = info.values[i].value;
                    Advance();
                    return true;
                }
            return Fail("\"" + std::string(cur_.text) + "\" is not a value of " + info.name);
        }
        if (info.kind == Kind::Float) {
            float f = 0;
            if (!Scalar(f)) return false;
            // Keeps the bit pattern rather than converting: MipMapLodBias = -0.5 is stored as
            // 0xBF000000.
            value = std::bit_cast<std::uint32_t>(f);
            return true;
        }
        if (cur_.kind == Tok::Ident && (cur_.text == "true" || cur_.text == "false")) {
            // Enumerated states have dealt with words above, so a UInt state is what gets refused
            // here.
            if (info.kind != Kind::Bool) return Fail(std::string(info.name) + " takes a number");
            value = cur_.text == "true" ? 1 : 0;
            Advance();
            return true;
        }
        return Unsigned(value, 0xFFFFFFFFu);
    }

    // Reads the pass name and its statements up to the closing brace. States are appended in the
    // order written, and repeated ones are all kept; a repeated shader statement replaces the
    // earlier one. The four keywords are case-sensitive, while state names are not.
    bool Pass(const EffectDescription& effect, EffectPass& pass) {
        if (!Ident(pass.name, "a pass name")) return false;
        if (!Expect('{')) return false;
        while (!IsPunct('}')) {
            std::string name;
            if (!Ident(name, "a state or shader")) return false;
            if (name == "VertexShader" || name == "PixelShader") {
                if (!Expect('=')) return false;
                std::string program;
                if (cur_.kind == Tok::String) {
                    program = UnescapeString(cur_.text);
                    // An empty name with the flag set already means "no program", so the text must
                    // use null for that.
                    if (program.empty()) return Fail("a program name is empty");
                    Advance();
                } else if (cur_.kind == Tok::Ident && cur_.text == "null") {
                    // Leaves program empty while the flag below is still set, which differs from a
                    // pass that doesn't mention the shader at all.
                    Advance();
                } else {
                    return Describe("a program name in quotes or null");
                }
                (name == "VertexShader" ? pass.setsVertexShader : pass.setsPixelShader) = true;
                (name == "VertexShader" ? pass.vertexShader : pass.pixelShader) = std::move(program);
            } else if (name == "Sampler" || name == "Texture") {
                std::uint32_t stage = 0;
                if (!Expect('[') || !Unsigned(stage, kSamplerCount - 1) || !Expect(']')) return false;
                if (name == "Sampler") {
                    std::string state;
                    if (!Expect('.') || !Ident(state, "a sampler state")) return false;
                    const StateInfo* info = FindState(kSamplerStates, state);
                    if (!info) return Fail("unknown sampler state \"" + state + "\"");
                    EffectSamplerState s;
                    s.sampler = stage;
                    s.state.state = info->state;
                    if (!Expect('=') || !StateValue(*info, s.state.value)) return false;
                    pass.samplerStates.push_back(s);
                } else {
                    std::string parameter;
                    if (!Expect('=') || !Ident(parameter, "a texture parameter")) return false;
                    // Finds parameters declared so far. Storing the index is sound because
                    // parameters are only ever appended, so positions don't shift.
                    const int index = effect.FindParameter(parameter);
                    if (index < 0 || effect.parameters[index].type != EffectParamType::Texture)
                        return Fail("\"" + parameter + "\" is not a texture parameter");
                    pass.textures.push_back({stage, static_cast<std::uint32_t>(index)});
                }
            } else {
                const StateInfo* info = FindState(kRenderStates, name);
                if (!info) return Fail("unknown render state \"" + name + "\"");
                EffectStateValue s;
                s.state = info->state;
                if (!Expect('=') || !StateValue(*info, s.value)) return false;
                pass.renderStates.push_back(s);
            }
            if (!Expect(';')) return false;
        }
        return Expect('}');
    }

    // Called with the word technique as the current token. A technique needs at least one pass,
    // though a pass may have an empty body.
    bool Technique(EffectDescription& out) {
        Advance();  // "technique"
        EffectTechnique technique;
        if (!Ident(technique.name, "a technique name")) return false;
        if (out.FindTechnique(technique.name) >= 0)
            return Fail("the technique \"" + technique.name + "\" is declared twice");
        if (out.techniques.size() >= EffectParser::kMaxTechniques) return Fail("too many techniques");
        if (!Expect('{')) return false;
        while (!IsPunct('}')) {
            if (cur_.kind != Tok::Ident || cur_.text != "pass") return Describe("pass");
            Advance();
            if (technique.passes.size() >= EffectParser::kMaxPasses) return Fail("too many passes");
            EffectPass pass;
            // The description is passed along so that the pass can resolve its texture parameters.
            if (!Pass(out, pass)) return false;
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) return Fail("the technique \"" + technique.name + "\" has no pass");
        out.techniques.push_back(std::move(technique));
        return Expect('}');
    }

    // A backslash stands for the character after it, with no special codes: "fx\\blur" becomes
    // fx\blur, and "\n" is just the letter n. Paths therefore need their backslashes doubled.
    static std::string UnescapeString(std::string_view s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) ++i;
            out.push_back(s[i]);
        }
        return out;
    }

    std::string_view text_;
    // Just past the current token, so the text from here on has not been examined by the rules.
    std::size_t pos_ = 0;
    int line_ = 1;
    Token cur_;
    bool badString_ = false;
    std::wstring error_;
};

}  // namespace

bool EffectParser::Parse(std::string_view text, EffectDescription& out, std::wstring* error) {
    Parser parser(text);
    // Parsed into a local, so a failure halfway leaves out as it was. On success error is not
    // touched, and a message from an earlier call stays in it.
    EffectDescription effect;
    if (!parser.Run(effect)) {
        if (error) *error = parser.Error();
        return false;
    }
    out = std::move(effect);
    return true;
}

}  // namespace sys::gfx
