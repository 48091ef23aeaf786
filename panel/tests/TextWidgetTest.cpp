// The text widget: a label formatted with its alias's value, two colours by
// state, and word wrap when the text is wider than the widget.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CPanelShared.h"
#include "CVariable.h"
#include "CWText.h"
#include "WidgetTestSupport.h"

namespace {
using TextWidget = WidgetTest;
}  // namespace

// Follows a label from its format string to the pixels on screen: the formatter is tried alone,
// then through a widget's shown text, and last by painting. The paint checks draw into a white
// image of 80 by 40, the size of the widget, and count pixels or look for the lowest row that is
// not white, so they need no knowledge of the font.
TEST(FormatOneInteger, TakesTheFirstIntegerConversionAndKeepsTheRest) {
  struct Case {
    const char* format;
    int value;
    const char* shown;
  } cases[] = {
      {"Vol %d", 100, "Vol 100"}, {"%d", 100, "100"},       {"%5d|", 7, "    7|"},  {"%-4i|", 7, "7   |"},
      {"%x", 255, "ff"},          {"%#X", 255, "0XFF"},     {"%.3u", 5, "005"},     {"50%%", 1, "50%"},
      {"%s", 3, "%s"},            {"%d %d", 3, "3 %d"},     {"%s %d", 3, "%s 3"},   {"%", 3, "%"},
      {"%5.2f", 3, "%5.2f"},      {"no conversion", 3, "no conversion"},
      // Length modifiers format the int as it is; octal is an integer too.
      {"%ld", -7, "-7"},          {"%hhx|%d", 255, "ff|%d"}, {"%3lu", 5, "  5"},  {"%o", 8, "10"},
      {"%lf %d", 3, "%lf 3"},     {"%lll", 3, "%lll"},
  };
  for (auto& c : cases) EXPECT_EQ(FormatOneInteger(c.format, c.value), c.shown) << c.format;
  // The result is cut at 255 characters, even for plain text in which nothing is converted.
  EXPECT_EQ(FormatOneInteger(std::string(300, 'a'), 0).size(), 255u);
}

TEST_F(TextWidget, TheLabelFormatsTheAliasValueOrShowsAsTyped) {
  struct Case {
    const char* label;
    bool alias;
    const char* shown;
  } cases[] = {
      {"Vol %d", true, "Vol 100"}, {"", true, "100"}, {"Vol %d", false, "Vol %d"}, {"%s", true, "%s"},
  };
  for (auto& c : cases) {
    CWidget* w = Make(kKindText);
    w->GetCtl()->SetLabelText(c.label);
    if (c.alias) {
      w->SetAlias("Level");
      // The variable exists only once the alias is set, so this order matters, and the assertion
      // guards the call through the pointer below.
      ASSERT_NE(w->GetAliasVariable(), nullptr);
      w->GetAliasVariable()->SetValue(100, FALSE, nullptr, 0);
    }
    EXPECT_EQ(static_cast<CWText*>(w->GetCtl())->ShownText(), c.shown) << c.label;
  }
}

TEST_F(TextWidget, ALiveTextIsInTheBackgroundColourAtItsMinimumAndWrapsWhenLong) {
  CWidget* w = Make(kKindText, 0, 127);
  CWidgetCtl* t = w->GetCtl();
  t->SetLabelText("MMMM");
  t->m_clrFore = RGB(255, 0, 0);
  t->m_clrBack = RGB(0, 0, 255);
  w->MoveTo(0, 0, 80, 40);
  // Each call paints on a new white image, so ink from an earlier state is not counted. Only exact
  // matches count, which leaves out pixels blended at the edges of letters.
  auto colours = [&](QRgb c) {
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    t->DrawBody(dc);
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) n += image.pixel(x, y) == c;
    return n;
  };
  // The range is 0..127, so 0 is the minimum and gives the blue background colour, while 5 is
  // above it and gives the red one.
  w->SetValue(0);
  EXPECT_GT(colours(qRgb(0, 0, 255)), 0);
  EXPECT_EQ(colours(qRgb(255, 0, 0)), 0);
  w->SetValue(5);
  EXPECT_GT(colours(qRgb(255, 0, 0)), 0);
  EXPECT_EQ(colours(qRgb(0, 0, 255)), 0);
  // A long label takes more than one line; a short one stays on the first.
  auto lowestInk = [&](const char* label) {
    t->SetLabelText(label);
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    t->DrawBody(dc);
    int lowest = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) lowest = y;
    // Rows are scanned from the top, so the last hit is the lowest. It stays -1 when nothing was
    // drawn, which the first check below rules out.
    return lowest;
  };
  int one = lowestInk("Vol");
  int wrapped = lowestInk("Volume of the whole band");
  EXPECT_GE(one, 0);
  // The margin of four rows keeps a small difference in letter shapes from passing as a second
  // line.
  EXPECT_GT(wrapped, one + 4);
}
