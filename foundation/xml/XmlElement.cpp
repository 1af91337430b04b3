#include "foundation/xml/XmlElement.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "foundation/core/Exception.h"

namespace Brenn {

namespace {

// Writing collects text in a buffer and hands it to the stream in blocks of
// about this size, which keeps per-call stream overhead out of the loop.
constexpr std::size_t kFlushSize = 1 << 16;

// Value lines are packed into blocks of up to this size (a longer line gets a
// block of its own).
constexpr std::size_t kFirstValueBlockSize = 256;
constexpr std::size_t kValueBlockSize = 1 << 16;

// The width of a formatted double: sign or blank, d.ddddddd, E, sign, ddd.
constexpr int kDoubleWidth = 15;

void AppendIndent(std::string& out, int indent) {
  if (indent > 0) out.append(static_cast<std::size_t>(indent), ' ');
}

void AppendInt(std::string& out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendPadded(std::string& out, const char* text, std::size_t length) {
  out.append(kDoubleWidth - length, ' ');
  out.append(text, length);
}

// Exact decimal digits of doubles.
//
// A positive normal double is m * 2^e with m a 53-bit integer. Its eight
// significant digits for decimal exponent E are q = round(m * 2^e * 10^(7-E)),
// which lies in [10^7, 10^8). For the magnitudes of a model (1e-15 to 1e26)
// the product and the quotient fit 128-bit integers, so q and the remainder
// that decides the rounding are computed exactly; halfway cases round to
// even, as printf rounds. Other values take std::to_chars, which is exact too.
using Wide = unsigned __int128;

constexpr std::uint64_t kTenTo7 = 10000000;
constexpr std::uint64_t kTenTo8 = 100000000;
constexpr int kMaxPower = 22;  // 10^22 * 2^53 < 2^128

Wide PowerOfTen(int k) {
  static const auto table = [] {
    std::array<Wide, kMaxPower + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= kMaxPower; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  return table[static_cast<std::size_t>(k)];
}

// floor(n * log10(2)), exact for |n| <= 1650.
int FloorLog10Pow2(int n) { return n >= 0 ? (n * 78913) >> 18 : -((((-n) * 78913) >> 18) + 1); }

// q = floor(m * 2^e * 10^k) and the sign of (remainder - half a unit);
// false when the numbers do not fit.
bool ScaledQuotient(std::uint64_t m, int e, int k, std::uint64_t& q, int& half) {
  const auto compare = [](Wide twiceRemainder, Wide unit) {
    return twiceRemainder > unit ? 1 : twiceRemainder == unit ? 0 : -1;
  };
  if (k >= 0) {
    if (k > kMaxPower || e >= 0 || e <= -128) return false;
    const Wide product = static_cast<Wide>(m) * PowerOfTen(k);
    const int shift = -e;
    const Wide quotient = product >> shift;
    if (quotient >= kTenTo8 * 10) return false;
    const Wide remainder = product - (quotient << shift);
    q = static_cast<std::uint64_t>(quotient);
    half = compare(remainder << 1, static_cast<Wide>(1) << shift);
    return true;
  }
  const int j = -k;
  if (j > 19) return false;  // 10^19 < 2^64
  Wide dividend = m;
  Wide divisor = PowerOfTen(j);
  if (e >= 0) {
    if (e > 73) return false;  // m * 2^e < 2^127
    dividend <<= e;
  } else {
    if (-e >= 64) return false;
    divisor <<= -e;
  }
  const Wide quotient = dividend / divisor;
  if (quotient >= kTenTo8 * 10) return false;
  q = static_cast<std::uint64_t>(quotient);
  half = compare((dividend - quotient * divisor) << 1, divisor);
  return true;
}

// The eight significant digits (in [10^7, 10^8)) and the decimal exponent of
// a positive finite double, correctly rounded.
void EightDigits(double value, std::uint32_t& digits, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased != 0) {
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = biased - 1075;
    // 2^(e+52) <= value < 2^(e+53): the exponent is this or the next one.
    const int lower = FloorLog10Pow2(e + 52);
    for (int candidate = lower; candidate <= lower + 1; ++candidate) {
      std::uint64_t q;
      int half;
      if (!ScaledQuotient(m, e, 7 - candidate, q, half)) break;
      if (q >= kTenTo8) continue;
      if (q < kTenTo7) break;
      if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
      exponent = candidate;
      if (q == kTenTo8) {
        q = kTenTo7;
        ++exponent;
      }
      digits = static_cast<std::uint32_t>(q);
      return;
    }
  }
  // Denormals and very large or small magnitudes: d.ddddddde(+|-)dd[d]
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 7);
  digits = static_cast<std::uint32_t>(text[0] - '0');
  for (int i = 2; i < 9; ++i) digits = digits * 10 + static_cast<std::uint32_t>(text[i] - '0');
  std::from_chars(text + (text[10] == '+' ? 11 : 10), result.ptr, exponent);
}

// Appends the value as 15 characters: a minus sign or a blank, one digit, the
// decimal point, seven digits, "E", the exponent's sign and three exponent
// digits. The digits are those of printf's "%.7E"; the exponent always has
// three digits, whatever width the C library would give it.
void AppendDouble(std::string& out, double value) {
  if (std::isnan(value)) {
    AppendPadded(out, "NAN", 3);
    return;
  }
  if (std::isinf(value)) {
    if (value < 0)
      AppendPadded(out, "-INF", 4);
    else
      AppendPadded(out, "INF", 3);
    return;
  }

  std::uint32_t digits = 0;
  int exponent = 0;
  if (value != 0.0) EightDigits(std::fabs(value), digits, exponent);  // zero: 0.0000000E+000

  char field[kDoubleWidth];
  field[0] = value < 0.0 ? '-' : ' ';
  for (int i = 9; i >= 3; --i) {
    field[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  field[2] = '.';
  field[1] = static_cast<char>('0' + digits);
  field[10] = 'E';
  field[11] = exponent < 0 ? '-' : '+';
  unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  for (int i = 14; i >= 12; --i) {
    field[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  out.append(field, kDoubleWidth);
}

void Flush(std::string& buffer, std::ostream& os) {
  if (!buffer.empty()) os.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.clear();
}

}  // namespace

std::string FormatXmlAttribute(const std::string& name, int value) {
  std::string text = name;
  text += "=\"";
  AppendInt(text, value);
  text += '"';
  return text;
}

std::string FormatXmlAttribute(const std::string& name, const std::string& value) {
  std::string text;
  text.reserve(name.size() + value.size() + 3);
  text += name;
  text += "=\"";
  text += value;
  text += '"';
  return text;
}

// XmlValueElement

XmlValueElement::XmlValueElement(std::string name) : name_(std::move(name)) {}

void XmlValueElement::Clear() {
  name_.clear();
  text_.clear();
  count_ = 0;
}

std::string& XmlValueElement::NextValue() {
  if (count_++ > 0) text_.append("   ", 3);
  return text_;
}

void XmlValueElement::AddInt(int value) { AppendInt(NextValue(), value); }

void XmlValueElement::AddDouble(double value) {
  // No reader of a written file takes a NaN or an infinity.
  BrennVorn::RequireFinite(value);
  AppendDouble(NextValue(), value);
}

void XmlValueElement::AddBool(bool value) { NextValue() += value ? '1' : '0'; }

void XmlValueElement::AddText(const char* text) {
  std::string& out = NextValue();
  if (text) out += text;
}

void XmlValueElement::AddString(const std::string& text) { NextValue() += text; }

void XmlValueElement::AddLines(const std::vector<std::string>& lines) {
  std::string& out = NextValue();
  for (const auto& line : lines) {
    out += line;
    out += '\n';
  }
}

void XmlValueElement::AppendTo(std::string& out, int indent) const {
  AppendIndent(out, indent);
  out += '<';
  out += name_;
  out += '>';
  out += text_;
  out += "</";
  out += name_;
  out += ">\n";
}

std::size_t XmlValueElement::LineLength() const {
  return 2 * name_.size() + text_.size() + 6;  // <name>text</name> and a line feed
}

void XmlValueElement::Write(std::ostream& os, int indent) const {
  std::string line;
  AppendTo(line, indent);
  Flush(line, os);
}

// XmlElement

XmlElement::XmlElement(std::string name) : name_(std::move(name)) {}

void XmlElement::AddAttribute(std::string attribute) {
  attributes_.push_back(std::move(attribute));
}

void XmlElement::AddValue(const XmlValueElement& value) {
  const std::size_t length = value.LineLength();
  if (length > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("XML value element too long: " + value.Name());
  const std::size_t needed = sizeof(std::uint32_t) + length;
  if (valueBlocks_.empty() ||
      valueBlocks_.back().capacity() - valueBlocks_.back().size() < needed) {
    // Blocks start small, since most elements hold a few values, and double
    // up to their full size.
    const std::size_t size = valueBlocks_.empty()
                                 ? kFirstValueBlockSize
                                 : std::min(kValueBlockSize, 2 * valueBlocks_.back().capacity());
    valueBlocks_.emplace_back().reserve(std::max(size, needed));
  }
  std::string& block = valueBlocks_.back();
  const auto prefix = static_cast<std::uint32_t>(length);
  block.append(reinterpret_cast<const char*>(&prefix), sizeof prefix);
  value.AppendTo(block, 0);
  ++valueCount_;
}

void XmlElement::AddChild(const XmlElement& child) { children_.push_back(child); }

void XmlElement::AddChild(XmlElement&& child) { children_.push_back(std::move(child)); }

void XmlElement::Write(std::ostream& os, int indent) const {
  std::string buffer;
  buffer.reserve(kFlushSize + 4096);
  WriteTree(buffer, os, indent);
  Flush(buffer, os);
}

void XmlElement::WriteTree(std::string& buffer, std::ostream& os, int indent) const {
  AppendIndent(buffer, indent);
  buffer += '<';
  buffer += name_;
  for (const auto& attribute : attributes_) {
    buffer += ' ';
    buffer += attribute;
  }
  buffer += ">\n";
  for (const std::string& block : valueBlocks_) {
    for (std::size_t at = 0; at < block.size();) {
      std::uint32_t length;
      std::memcpy(&length, block.data() + at, sizeof length);
      at += sizeof length;
      AppendIndent(buffer, indent + 2);
      buffer.append(block, at, length);
      at += length;
      if (buffer.size() >= kFlushSize) Flush(buffer, os);
    }
  }
  for (const auto& child : children_) {
    child.WriteTree(buffer, os, indent + 2);
    if (buffer.size() >= kFlushSize) Flush(buffer, os);
  }
  AppendIndent(buffer, indent);
  buffer += "</";
  buffer += name_;
  buffer += ">\n";
}

}  // namespace Brenn
