// Edit > Slide: moves the selected events (and markers) by an amount.
#pragma once

#include "CCmdSlideProps.h"
#include "CCommand.h"

class CCmdSlide : public CCommand, public CCmdSlideProps {
 public:
  CCmdSlide();
  UINT GetCommandId() override { return 32835; }
  LPCSTR GetKslName() override { return "EditSlide40"; }
};
