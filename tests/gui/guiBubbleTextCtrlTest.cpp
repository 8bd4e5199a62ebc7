// The bubble text: a click opens its pop-up as a dialog on layer 0 with the
// bubble at the mouse, the next click closes it and deletes its controls,
// and the text going to sleep or away while the bubble is open closes it
// too instead of leaving it on the canvas.
#include <gtest/gtest.h>

#include "gui/guiBubbleTextCtrl.h"
#include "gui/guiTestKit.h"
#include "platform/event.h"

class GuiBubbleTextCtrlTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile");
      profile("GuiModelessDialogProfile", "modal = 0;");
      profile("GuiBubblePopupProfile");
      profile("GuiBubbleTextProfile");
      eval("new GuiControl(Page) { extent = \"640 480\"; };"
           "new GuiControl(Other) { extent = \"640 480\"; };"
           "new GuiBubbleTextCtrl(Bubble) { position = \"50 50\"; extent = \"200 20\"; text = \"Hello\"; };"
           "Page.add(Bubble);");
      canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
      bubble = Sim::lookupObject<GuiBubbleTextCtrl>("Bubble");
      ASSERT_NE(bubble, nullptr);
   }
   void clickAt(int32_t x, int32_t y)
   {
      moveTo(x, y);
      click(MouseButton::Left);
   }
   /// Opens the bubble and checks its shape; the ids of the dialog and the pop-up.
   std::pair<uint32_t, uint32_t> open()
   {
      clickAt(60, 55);
      EXPECT_TRUE(bubble->isPopupOpen());
      GuiControl* dialog = bubble->getPopupDialog();
      if (!dialog)
      {
         ADD_FAILURE() << "no dialog";
         return {0, 0};
      }
      EXPECT_EQ(dialog->getGroup(), canvas);
      EXPECT_EQ(dialog->getLayer(), 0);
      EXPECT_EQ(dialog->getExtent(), (Point2I{640, 480}));
      EXPECT_STREQ(dialog->getProfile()->getName(), "GuiModelessDialogProfile");
      EXPECT_EQ(dialog->size(), 1u);
      GuiControl* popup = dialog->childAt(0);
      EXPECT_EQ(popup->getPosition(), (Point2I{60, 55}));
      EXPECT_EQ(popup->getExtent(), (Point2I{300, 55}));
      EXPECT_STREQ(popup->getProfile()->getName(), "GuiBubblePopupProfile");
      return {dialog->getId(), popup->getId()};
   }
   GuiBubbleTextCtrl* bubble = nullptr;
};

TEST_F(GuiBubbleTextCtrlTest, AClickOpensThePopupAndTheNextClosesIt)
{
   const auto [dialog, popup] = open();
   EXPECT_EQ(canvas->size(), 2u);
   EXPECT_TRUE(bubble->hasMouseCapture());
   // The next click anywhere closes it.
   clickAt(400, 400);
   EXPECT_FALSE(bubble->isPopupOpen());
   EXPECT_FALSE(bubble->hasMouseCapture());
   EXPECT_EQ(canvas->size(), 1u);
   EXPECT_EQ(Sim::lookupObjectById(dialog), nullptr);
   EXPECT_EQ(Sim::lookupObjectById(popup), nullptr);
   // And it opens again.
   open();
   clickAt(60, 55);
   EXPECT_EQ(canvas->size(), 1u);
}

TEST_F(GuiBubbleTextCtrlTest, SleepingOrGoingAwayWhileOpenClosesIt)
{
   enum class Away
   {
      NewContent,
      Removed,
      Deleted,
   };
   for (Away away : {Away::NewContent, Away::Removed, Away::Deleted})
   {
      const auto [dialog, popup] = open();
      switch (away)
      {
      case Away::NewContent: eval("Canvas.setContent(Other);"); break;
      case Away::Removed: eval("Page.remove(Bubble);"); break;
      case Away::Deleted: eval("Bubble.delete();"); break;
      }
      EXPECT_EQ(canvas->size(), 1u);
      EXPECT_EQ(Sim::lookupObjectById(dialog), nullptr);
      EXPECT_EQ(Sim::lookupObjectById(popup), nullptr);
      EXPECT_EQ(canvas->getCaptureControl(), nullptr);
      if (away == Away::Deleted)
         break;
      EXPECT_FALSE(bubble->isPopupOpen());
      eval("Canvas.setContent(Page); Page.add(Bubble);");
   }
}

TEST_F(GuiBubbleTextCtrlTest, ScriptsMayDeleteThePopupOrTheCanvas)
{
   open();
   eval("Canvas.getObject(1).delete();");
   EXPECT_EQ(canvas->size(), 1u);
   clickAt(400, 400);
   EXPECT_FALSE(bubble->isPopupOpen());
   EXPECT_EQ(canvas->getCaptureControl(), nullptr);
   open();
   eval("Canvas.delete();");
   EXPECT_EQ(Sim::lookupObject("Bubble"), nullptr);
}
