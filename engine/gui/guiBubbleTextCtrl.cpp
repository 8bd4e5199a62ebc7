#include "gui/guiBubbleTextCtrl.h"

#include <initializer_list>
#include <utility>

#include "core/stringTable.h"
#include "gui/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

namespace
{
constexpr Point2I kPopupExtent{300, 55};

using FieldList = std::initializer_list<std::pair<const char*, const char*>>;

/// A registered control of the named class with the fields set as a script
/// would set them; none when there is no such control class.
GuiControl* makeControl(const char* className, FieldList fields)
{
   ConsoleObject* made = AbstractClassRep::createObjectByName(className);
   auto* control = dynamic_cast<GuiControl*>(made);
   if (!control)
   {
      delete made;
      return nullptr;
   }
   control->setFlags(SimObject::FlagStaticFieldsOpen | SimObject::FlagDynamicFieldsOpen);
   for (const auto& [name, value] : fields)
      control->setFieldText(intern(name), nullptr, value);
   if (!control->registerSelf())
   {
      delete control;
      return nullptr;
   }
   return control;
}
} // namespace

void GuiBubbleTextCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (popupOpen)
      closePopup();
   else
      openPopup(event.point);
}

void GuiBubbleTextCtrl::openPopup(Point2I at)
{
   GuiCanvas* canvas = getCanvas();
   if (!canvas)
      return;
   SimObjectPtr<GuiBubbleTextCtrl> self(this);
   dialog = makeControl("GuiControl", {{"profile", "GuiModelessDialogProfile"},
                                       {"horizSizing", "width"},
                                       {"vertSizing", "height"},
                                       {"extent", "640 480"}});
   popup = makeControl("GuiControl", {{"profile", "GuiBubblePopupProfile"}});
   // The text shows in the rich-text control, when the engine has one.
   bubbleText = makeControl("GuiMLTextCtrl", {{"profile", "GuiBubbleTextProfile"},
                                              {"position", "2 2"},
                                              {"extent", "296 51"},
                                              {"text", displayText}});
   if (!self)
      return;
   if (!dialog || !popup)
   {
      closePopup();
      return;
   }
   if (bubbleText)
      popup->addMember(bubbleText);
   dialog->addMember(popup);
   popup->resize(at, kPopupExtent);
   SimObjectPtr<GuiCanvas> heldCanvas(canvas);
   heldCanvas->pushDialog(dialog, 0);
   if (!self || !heldCanvas)
      return;
   captureMouse();
   popupOpen = true;
}

void GuiBubbleTextCtrl::closePopup()
{
   popupOpen = false;
   SimObjectPtr<GuiBubbleTextCtrl> self(this);
   releaseMouse();
   if (SimObjectPtr<GuiControl> shown = dialog)
      if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(shown->getGroup()))
         canvas->popDialog(shown);
   if (!self)
      return;
   if (popup && bubbleText && bubbleText->getGroup() == popup.get())
      popup->removeMember(bubbleText);
   if (dialog && popup && popup->getGroup() == dialog.get())
      dialog->removeMember(popup);
   // Taken first: deleting one may run scripts that reach this control again.
   for (SimObjectPtr<GuiControl>* held : {&bubbleText, &popup, &dialog})
      if (SimObjectPtr<GuiControl> control = std::exchange(*held, nullptr))
         control->deleteSelf();
}

void GuiBubbleTextCtrl::onSleep()
{
   // An open bubble would stay on the canvas with nothing to close it.
   if (popupOpen)
   {
      SimObjectPtr<GuiBubbleTextCtrl> self(this);
      closePopup();
      if (!self)
         return;
   }
   Parent::onSleep();
}
