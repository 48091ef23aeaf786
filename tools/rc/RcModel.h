// What a resource script defines, as the parser reads it and the emitter
// writes it out. Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RcString {
  uint32_t id;
  std::string text;
};

struct RcMenuItem {
  uint32_t id = 0;
  uint32_t flags = 0;      // MF_* bits
  uint32_t helpId = 0;
  std::string text;
  std::vector<RcMenuItem> items;   // a popup's
};

struct RcMenu {
  uint32_t id;
  bool ex = false;
  uint32_t helpId = 0;
  std::vector<RcMenuItem> items;
};

struct RcAccel {
  uint8_t fVirt;
  uint16_t key;
  uint16_t cmd;
};

struct RcAccelTable {
  uint32_t id;
  std::vector<RcAccel> accels;
};

struct RcControl {
  int32_t id = 0;
  std::string cls;
  std::string text;
  int32_t textId = 0;
  bool textIsId = false;
  uint32_t style = 0, exStyle = 0, helpId = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct RcDialog {
  uint32_t id;
  bool ex = false;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0, exStyle = 0, helpId = 0;
  std::string caption, fontName, cls;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charSet = 0;
  uint32_t menuId = 0;
  std::vector<RcControl> controls;
};

struct RcImage {
  uint32_t kind;           // 1 cursor, 2 bitmap, 3 icon
  uint32_t id;
  std::vector<uint8_t> data;
  int16_t xHot = 0, yHot = 0;
};

struct RcToolBar {
  uint32_t id;
  int16_t cx = 0, cy = 0;
  std::vector<uint32_t> ids;
};

struct RcData {
  uint32_t id;
  std::vector<uint8_t> data;
};

// A resource of a type the script names itself: "A DICT \"a.txt\"". Type
// and name are each a text (kept as written) or a number (the text empty).
struct RcCustom {
  std::string type, name;
  uint32_t typeId = 0, nameId = 0;
  uint16_t language = 0;   // the LANGUAGE in force, 0 when none
  std::vector<uint8_t> data;
};

struct RcScript {
  std::vector<RcString> strings;
  std::vector<RcMenu> menus;
  std::vector<RcAccelTable> accels;
  std::vector<RcDialog> dialogs;
  std::vector<RcImage> images;
  std::vector<RcToolBar> toolBars;
  std::vector<RcData> data;
  std::vector<RcCustom> custom;   // in script order
  std::vector<std::string> files;  // every file read (script, headers, images)
};
