#pragma once

#include <cstdint>

#include <QColor>

// Colours are written as 0x00BBGGRR values (red in the lowest byte), as the skin's callers pass
// them.
QColor ColorFromBgr(std::uint32_t bgr);
std::uint32_t BgrFromColor(const QColor& colour);

// The skin's own colours, in the same notation.
namespace skin {
inline constexpr std::uint32_t kWindow = 0xF0F0F0;
inline constexpr std::uint32_t kSurface = 0xFFFFFF;
inline constexpr std::uint32_t kText = 0x3A2D1F;
inline constexpr std::uint32_t kDisabledText = 0xAEA59A;
inline constexpr std::uint32_t kAccentLight = 0xFFFBF0;
inline constexpr std::uint32_t kAccentFrame = 0xF1DCAF;
inline constexpr std::uint32_t kAccent = 0xD89F4A;
inline constexpr std::uint32_t kSelection = 0xF7E6CD;
inline constexpr std::uint32_t kLine = 0xE3D8C8;
inline constexpr std::uint32_t kGrid = 0xECE7E1;
}  // namespace skin
