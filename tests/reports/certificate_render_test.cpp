// The certificate's page as painted: the declarations show their text after
// the numbering and its tab, and the logo and the seal are on the page.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include "certificate_fixture.h"
#include "paint/painter.h"

namespace bp::doctest::cert {
namespace {

// Pixels in the rectangle (page px at 96 dpi) that pass the test.
template <typename Test>
int count(const QImage& image, const QRect& r, Test test) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(QColor(image.pixel(x, y)));
  return n;
}

bool inked(const QColor& c) { return c.lightness() < 200; }
bool red(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool navy(const QColor& c) { return c.blue() > 70 && c.red() < 80 && c.green() < 80; }

TEST_F(CertificateTest, DeclarationsAreDrawnPastTheirNumbering) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  const QImage image = paint::renderPage(page, 96);
  ASSERT_EQ(image.width(), 794);
  for (const char* name : {"QRLabel8", "QRLabel9", "QRLabel10", "QRLabel12", "QRLabel13"}) {
    const engine::Item* item = named(page, name);
    ASSERT_TRUE(item) << name;
    // "一、" takes the first 24 px; the declaration follows directly.
    const QRect numbering(static_cast<int>(item->x), static_cast<int>(item->y), 24, 16);
    const QRect text(static_cast<int>(item->x) + 24, static_cast<int>(item->y), 24 * 12, 16);
    EXPECT_GT(count(image, numbering, inked), 10) << name;
    EXPECT_GT(count(image, text, inked), 200) << name;
  }
}

TEST_F(CertificateTest, LogoAndSealArePainted) {
  const engine::PageStore store = prepare(withHeader(holdings(1)));
  ASSERT_EQ(store.pages.size(), 1u);
  const engine::Page& page = store.pages[0];
  const QImage image = paint::renderPage(page, 96);
  const engine::Item* logo = named(page, "QRImage1");
  const engine::Item* seal = named(page, "QRImage2");
  ASSERT_TRUE(logo && seal);
  const QRect logoBox(static_cast<int>(logo->x), static_cast<int>(logo->y), 230, 57);
  const QRect sealBox(static_cast<int>(seal->x), static_cast<int>(seal->y), 190, 120);
  EXPECT_GT(count(image, logoBox, navy), 500);
  EXPECT_EQ(count(image, logoBox, red), 0);
  EXPECT_GT(count(image, sealBox, red), 1500);
  // Nothing of the seal outside its box: it starts at the box's corner.
  EXPECT_EQ(count(image, QRect(sealBox.left() - 10, sealBox.top(), 10, 120), red), 0);
}

}  // namespace
}  // namespace bp::doctest::cert
