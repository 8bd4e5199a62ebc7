// The text control: the shown text is cut at 255 characters while the bound
// variable gets the whole text, the variable is followed before each frame
// without setting a long value again, and sizing follows the profile.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "gui/guiTestKit.h"
#include "gui/guiTextCtrl.h"

/// Counts the calls of the virtual setText.
class CountingTextCtrl : public GuiTextCtrl
{
public:
   void setText(const char* text) override
   {
      ++sets;
      GuiTextCtrl::setText(text);
   }
   int sets = 0;
};

class GuiTextCtrlTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile");
      eval("new GuiControl(Page) { extent = \"640 480\"; };"
           "new GuiTextCtrl(Label) { variable = \"$label\"; text = \"Start\"; };"
           "Page.add(Label);");
      canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
      label = Sim::lookupObject<GuiTextCtrl>("Label");
      ASSERT_NE(label, nullptr);
   }
   GuiTextCtrl* label = nullptr;
};

TEST_F(GuiTextCtrlTest, ShowsAtMost255CharactersAndWritesTheWholeText)
{
   EXPECT_STREQ(label->getDisplayText(), "Start");
   const std::string longText(300, 'x');
   eval(("Label.setText(\"" + longText + "\");").c_str());
   EXPECT_EQ(std::string(label->getDisplayText()), std::string(255, 'x'));
   EXPECT_EQ(eval("return $label;"), longText);
   EXPECT_EQ(eval("return Label.getValue();"), std::string(255, 'x'));
}

TEST_F(GuiTextCtrlTest, FollowsItsVariableBeforeEachFrameWithoutSettingItAgain)
{
   auto* counted = new CountingTextCtrl;
   counted->setFlags(SimObject::FlagStaticFieldsOpen);
   counted->setFieldText(intern("variable"), nullptr, "$shown");
   ASSERT_TRUE(counted->registerSelf("Counted"));
   eval("Page.add(Counted);");
   // Only the shown part counts, without regard to case; an empty value is ignored.
   struct Case
   {
      std::string value;
      std::string shown;
      int sets;
   } cases[] = {
      {"Hello", "Hello", 1},
      {"HELLO", "Hello", 0},
      {std::string(300, 'y'), std::string(255, 'y'), 1},
      {std::string(300, 'y'), std::string(255, 'y'), 0},
      {std::string(255, 'y') + "zz", std::string(255, 'y'), 0},
      {"", std::string(255, 'y'), 0},
   };
   for (const Case& c : cases)
   {
      Con::setVar("$shown", c.value.c_str());
      counted->sets = 0;
      counted->beforeDraw();
      EXPECT_EQ(std::string(counted->getDisplayText()), c.shown) << c.value.size();
      EXPECT_EQ(counted->sets, c.sets) << c.value;
      // Setting writes the whole value back, never the cut one.
      EXPECT_EQ(std::string(Con::getVar("$shown")), c.value);
   }
}

TEST_F(GuiTextCtrlTest, WakingCutsTheVariableToMaxLength)
{
   struct Case
   {
      const char* maxLength;
      const char* shown;
   } cases[] = {
      {"3", "abc"},
      {"0", ""},
      {"-5", ""},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Page.remove(Label); Label.setText(\"Start\"); $label = \"abcdef\"; Label.maxLength = ") +
            c.maxLength + "; Page.add(Label);")
              .c_str());
      EXPECT_STREQ(label->getDisplayText(), c.shown) << c.maxLength;
   }
}
