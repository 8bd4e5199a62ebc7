/*
 * Shows one line of text, kept in a fixed buffer of at most kMaxShown characters. The text comes
 * from the "text" field when the control is added or inspected, from the bound variable on wake
 * and before each frame, or from setText. setText writes the variable back and resizes the control
 * through autoSize. The font handle is taken from the profile on wake and dropped on sleep.
 */
#include "gui/guiTextCtrl.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console/consoleBinding.h"
#include "gui/guiDraw.h"

IMPLEMENT_CONOBJECT(GuiTextCtrl);

namespace
{
/// Room above and below the font in an auto-sized height.
constexpr int32_t kHeightPad = 4;
} // namespace

GuiTextCtrl::GuiTextCtrl() = default;

bool GuiTextCtrl::onAdd()
{
   // The pointer goes empty if the parent's onAdd deleted this control, so nothing is shown on a
   // freed object.
   SimObjectPtr<GuiTextCtrl> self(this);
   if (!Parent::onAdd() || !self)
      return false;
   showText(initialText ? initialText : "");
   return true;
}

void GuiTextCtrl::afterInspectApply()
{
   SimObjectPtr<GuiTextCtrl> self(this);
   Parent::afterInspectApply();
   if (self)
      setText(initialText ? initialText : "");
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (profile)
      font = profile->font;
   if (const char* value = readVariable(); value && value[0])
   {
      // The variable is cut to maxLength characters, and a negative maxLength counts as 0. For
      // example, with "hello" and maxLength 3, setValueText receives "hel".
      const size_t limit = static_cast<size_t>(std::max(maxLength, 0));
      setValueText(std::string(value, strnlen(value, limit)).c_str());
   }
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   Parent::onSleep();
   font = ResourceHandle<GFont>();
}

void GuiTextCtrl::showText(const char* text)
{
   // The buffer has kMaxShown plus one bytes, so the terminator still fits after the longest copy.
   const size_t length = strnlen(text, kMaxShown);
   std::memcpy(displayText, text, length);
   displayText[length] = '\0';
}

void GuiTextCtrl::autoSize()
{
   if (!profile || !font || !(profile->autoSizeWidth || profile->autoSizeHeight))
      return;
   Point2I size = extent;
   if (profile->autoSizeWidth)
      size.x = static_cast<int32_t>(font->getStrWidth(displayText));
   if (profile->autoSizeHeight)
      size.y = static_cast<int32_t>(font->getHeight()) + kHeightPad;
   resize(position, size);
}

void GuiTextCtrl::setText(const char* text)
{
   // The profile is held through a pointer because writeVariable and autoSize run before the last
   // use of it.
   SimObjectPtr<GuiControlProfile> held = profile;
   if (!held)
      return;
   if (text)
      showText(text);
   // The profile is used for the call, so its font is there while asleep too.
   held->addUser();
   font = held->font;
   autoSize();
   // The whole text goes to the variable, not the clipped copy. A null text writes back what is
   // already shown.
   writeVariable(text ? text : displayText);
   invalidate();
   // Asleep, the font is dropped again, so it is held only between onWake and onSleep.
   if (!awake)
      font = ResourceHandle<GFont>();
   if (held)
      held->removeUser();
}

void GuiTextCtrl::beforeDraw()
{
   // Only the shown part counts: a longer value is not shown again each frame.
   const char* value = readVariable();
   // A case-insensitive compare, so a variable that differs only in case does not reset the text.
   if (value && value[0] && strncasecmp(value, displayText, kMaxShown) != 0)
      setText(value);
}

const char* GuiTextCtrl::getValueText() { return displayText; }

void GuiTextCtrl::setValueText(const char* text) { setText(text); }

void GuiTextCtrl::draw(Point2I offset, const RectI& updateRect)
{
   GuiDraw::applyTextColor(profile);
   drawAlignedText(offset, extent, displayText);
   drawChildren(offset, updateRect);
}

// ---- fields ------------------------------------------------------------------------------------

void GuiTextCtrl::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("text", TypeCaseString, initialText);
   CONSOLE_FIELD("maxLength", TypeS32, maxLength);
}

// ---- script methods ----------------------------------------------------------------------------

// setText(text)
EngineMethod(GuiTextCtrl, setText, void, 1, 1) { object->setText(args.text(0)); }
