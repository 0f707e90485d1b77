// The CarveAnchor table of the carved tables.
//
//   code  table                          anchor          min in ranges / freeblocks
//   1     message                        0x55            36 / 36
//   5     ABPerson                       0x55 or 0x67    22 / 32
//   6     ABMultiValue                   0x55            21 / 21
//   8     call                           0x04            24 / 24
//   9     ZNOTE                          04 04 or 07 07  45 / 45
//   10    ZNOTEBODY                      0x01            13 / 13
//   11    CalendarItem                   0x55            122 / 122
//   12    bookmarks                      0x55 + URLs     160 / 160
//   13    Calendar                       0x55            32 / 0
//   15    Location                       0x07 or 0x0D    32 / not carved
//   18    ABPersonSearchKey              every byte      not carved / 16
//   23    ZWAMESSAGE                     0x04 or 0x07    32 / 32
//   30    ABPersonFullTextSearch_content every byte      16 / 16
//   31    ZCALLRECORD                    0x55            0 / 0
//   36    ZWACHATSESSION (second store)  0x45 or 0x43    32 / 32
//   37    ZWAGROUPMEMBER (second store)  0x43            21 / not carved
//   38    ZWAMESSAGE (second store)      0x04 or 0x07    32 / 32
//   42    ZICNOTEDATA                    0x07            16 / 16
//
// Every other code has no anchor: its free space is not searched.
#include "dbreader/CarveAnchor.h"
#include "dbreader/TableCatalog.h"

#include <array>

namespace {

constexpr CarveRule Rule(int minimum, ResumeAt resume)
{
    return CarveRule{true, minimum, resume};
}

constexpr CarveRule kNotCarved{};

CarveAnchor Anchor(AnchorKind kind, uint8_t first, uint8_t second, CarveRule inRanges,
                   CarveRule inFreeblocks)
{
    return CarveAnchor{kind, first, second, inRanges, inFreeblocks};
}

std::array<CarveAnchor, kLastTableCode + 1> BuildAnchors()
{
    using enum ResumeAt;
    constexpr auto kBytes = AnchorKind::Bytes;
    std::array<CarveAnchor, kLastTableCode + 1> anchors{};
    const auto plain = [](int minimum) { return Rule(minimum, AfterRecord); };
    // A message's anchor is its guid's serial type (a 36-byte text): the
    // guid at least follows it. Its header is validated before anything is
    // decoded, so a record that ends in the region's last bytes is still
    // found (a later release writes the guid's type late in the header).
    anchors[1] = Anchor(kBytes, 0x55, 0x55, plain(36), plain(36));
    anchors[5] = Anchor(kBytes, 0x55, 0x67, Rule(22, AfterAnchor), Rule(32, AfterRecord));
    anchors[6] = Anchor(kBytes, 0x55, 0x55, Rule(21, AfterRecord), Rule(21, AfterRecord));
    anchors[8] = Anchor(kBytes, 0x04, 0x04, plain(24), Rule(24, AfterRecord));
    anchors[9] = Anchor(AnchorKind::EqualPair, 0x04, 0x07, plain(45), plain(45));
    anchors[10] = Anchor(kBytes, 0x01, 0x01, plain(13), plain(13));
    anchors[11] = Anchor(kBytes, 0x55, 0x55, Rule(122, AfterAnchor), plain(122));
    anchors[12] = Anchor(kBytes, 0x55, 0x55, plain(160), plain(160));
    anchors[13] = Anchor(kBytes, 0x55, 0x55, Rule(32, AfterAnchor), Rule(0, AfterAnchor));
    anchors[15] = Anchor(kBytes, 0x07, 0x0D, Rule(32, RecordStart), kNotCarved);
    anchors[18] = Anchor(AnchorKind::EveryByte, 0, 0, kNotCarved, plain(16));
    anchors[23] = Anchor(kBytes, 0x04, 0x07, plain(32), plain(32));
    anchors[30] = Anchor(AnchorKind::EveryByte, 0, 0, plain(16), plain(16));
    anchors[31] = Anchor(kBytes, 0x55, 0x55, Rule(0, AfterAnchor), Rule(0, AfterRecord));
    anchors[36] = Anchor(kBytes, 0x45, 0x43, Rule(32, AfterAnchor), Rule(32, AfterAnchor));
    anchors[37] = Anchor(kBytes, 0x43, 0x43, Rule(21, AfterAnchor), kNotCarved);
    anchors[38] = Anchor(kBytes, 0x04, 0x07, Rule(32, AfterAnchor), plain(32));
    anchors[42] = Anchor(kBytes, 0x07, 0x07, plain(16), plain(16));
    return anchors;
}

} // namespace

const CarveAnchor& CarveAnchorOf(uint8_t code)
{
    static const std::array<CarveAnchor, kLastTableCode + 1> anchors = BuildAnchors();
    static const CarveAnchor none{};
    return code <= kLastTableCode ? anchors[code] : none;
}
