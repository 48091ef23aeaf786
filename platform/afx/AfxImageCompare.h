// Comparing a rendered window with a reference picture kept with the tests.
#pragma once

#include <QColor>
#include <QImage>
#include <string>

// Empty when the image matches the reference PNG: at most `maxBadPixels`
// pixels may differ by more than `channelTolerance` in any channel. With the
// environment variable FM_UPDATE_GOLDEN set, the reference is (re)written
// from the image instead, a deliberate act whose result is committed.
std::string AfxCompareWithReference(const QImage& image, const std::string& referencePath, int channelTolerance = 8,
                                    int maxBadPixels = 0);

// The colour of the logical unit (x, y) of a window's grab: its first pixel,
// so that a test reads the same unit on a screen of any device pixel ratio.
QColor AfxUnitColor(const QImage& grab, int x, int y);
// The grab's size in logical units.
QSize AfxUnitSize(const QImage& grab);

// Whether `picture` appears pixel for pixel (colours only) somewhere in `image`.
bool AfxImageShows(const QImage& image, const QImage& picture);

// A picture file as a bitmap of the resources holds it, at the screen's
// resolution: "<name>@2x.png" where the device pixel ratio is 2.
QImage AfxLoadPictureForScreen(const std::string& pathWithoutPng);
