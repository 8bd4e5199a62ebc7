#pragma once
// The profile's look, in pieces that controls compose: the fill for a
// state, the five border styles, the text colour step, text aligned by the
// profile's justification, and the bitmap pieces of a skinned profile.
// Every helper accepts a missing profile and then draws nothing.
#include <cstdint>

#include "dgl/gColor.h"
#include "dgl/gRect.h"

class GuiControlProfile;

namespace GuiDraw
{
enum class State
{
   Normal,
   Highlight,
   Inactive,
};

/// fillColor, fillColorHL or fillColorNA.
ColorI fillColorFor(const GuiControlProfile& profile, State state);
/// borderColor, borderColorHL or borderColorNA.
ColorI borderColorFor(const GuiControlProfile& profile, State state);
/// Fills the rectangle with the state's fill colour.
void fill(const GuiControlProfile* profile, const RectI& bounds, State state = State::Normal);
/// The profile's border style (0 or above 4: none).
void drawBorder(const GuiControlProfile* profile, const RectI& bounds);
/// A one-pixel outline along the rectangle's edge pixels (border style 1).
void drawOutline(const RectI& bounds, ColorI color);
/// The four frames buttons and lists draw: the rectangle filled with
/// fillColor, then one-pixel lines in white, black and borderColor that make
/// it stand out (raised) or sink in (sunken); the soft forms draw no black.
void drawRaisedFrame(const GuiControlProfile* profile, const RectI& bounds);
void drawSoftRaisedFrame(const GuiControlProfile* profile, const RectI& bounds);
void drawSunkenFrame(const GuiControlProfile* profile, const RectI& bounds);
void drawSoftSunkenFrame(const GuiControlProfile* profile, const RectI& bounds);
/// Before drawing text: a one-byte font takes fontColor as modulation,
/// other fonts draw with white.
void applyTextColor(const GuiControlProfile* profile);
/// Text in the box by the profile's justification (from the left edge when
/// wider than the box), centred vertically, with the profile's colour table.
void drawAlignedText(const GuiControlProfile* profile, Point2I offset, Point2I extent, const char* text);
/// The bitmap piece `index` of the profile's skin (splitBitmapPieces) stretched
/// over `destination`; false when the profile has no such piece.
bool drawBitmapPiece(GuiControlProfile* profile, uint32_t index, const RectI& destination);
} // namespace GuiDraw
