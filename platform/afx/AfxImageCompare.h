// Comparing a rendered window with a reference picture kept with the tests.
#pragma once

#include <QImage>
#include <string>

// Empty when the image matches the reference PNG: at most `maxBadPixels`
// pixels may differ by more than `channelTolerance` in any channel. With the
// environment variable FM_UPDATE_GOLDEN set, the reference is (re)written
// from the image instead, a deliberate act whose result is committed.
std::string AfxCompareWithReference(const QImage& image, const std::string& referencePath, int channelTolerance = 8,
                                    int maxBadPixels = 0);
