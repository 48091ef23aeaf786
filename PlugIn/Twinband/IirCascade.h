// The biquad cascades of the equaliser and the reverb's filter: second-order
// sections of seven 32-bit cells, c0, c1 (feedback on the two delayed
// values), c2, c3 (feed-forward on them), c4 (the section's output gain),
// then the state w1, w2. The coefficients are 16.16 integers for the
// integer path and floats for the float path, in the same cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

union IirCell {
  int32_t i;
  float f;
};

struct IirSection {
  IirCell c[7];
};
static_assert(sizeof(IirSection) == 28);

// [p x q]: the 64-bit product shifted right by 16 (arithmetically) and cut
// to 32 bits.
inline int32_t MulQ16(int32_t p, int32_t q) { return (int32_t)(uint32_t)(((int64_t)p * q) >> 16); }
// a + b with 32-bit wrap, as the integer cascade's accumulator does.
inline int32_t AddWrap(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// Without branches: a loud band sits at the rails often.
inline int16_t Saturate16(int64_t v) {
  v = v < -32768 ? -32768 : v;
  v = v > 32767 ? 32767 : v;
  return (int16_t)v;
}

// One sample through the integer cascade: acc = x; per section acc += [c0 w1]
// + [c1 w2], the state shifts (w1 = acc, w2 = old w1), y = acc + [c2 old w1]
// + [c3 old w2], acc = [y c4]. The whole 32-bit acc is returned.
inline int32_t Q16CascadeSample(IirSection* s, int count, int32_t x) {
  int32_t acc = x;
  for (int k = 0; k < count; k++) {
    IirCell* c = s[k].c;
    const int32_t w1 = c[5].i, w2 = c[6].i;
    acc = AddWrap(AddWrap(acc, MulQ16(c[0].i, w1)), MulQ16(c[1].i, w2));
    c[6].i = w1;
    c[5].i = acc;
    const int32_t y = AddWrap(AddWrap(acc, MulQ16(c[2].i, w1)), MulQ16(c[3].i, w2));
    acc = MulQ16(y, c[4].i);
  }
  return acc;
}

namespace iir_detail {
// Sections first..first+N-1 (N = 1 or 2) over a block of whole 32-bit
// accumulators in place, their states in registers: a pass holds at most
// two sections, so that nothing spills, and two recursions overlap.
template <int N>
void Q16Pass(IirSection* s, int32_t* acc, int frames) {
  struct Local {
    int32_t c0, c1, c2, c3, c4, w1, w2;
  } q[N];
  for (int k = 0; k < N; k++)
    q[k] = Local{s[k].c[0].i, s[k].c[1].i, s[k].c[2].i, s[k].c[3].i, s[k].c[4].i, s[k].c[5].i, s[k].c[6].i};
  for (int i = 0; i < frames; i++) {
    int32_t a = acc[i];
    for (Local& l : q) {
      const int32_t o1 = l.w1, o2 = l.w2;
      // Wrapping sums are associative: the products' sums are formed off
      // the accumulator's path, with the same bits.
      a = AddWrap(a, AddWrap(MulQ16(l.c0, o1), MulQ16(l.c1, o2)));
      l.w2 = o1;
      l.w1 = a;
      a = MulQ16(AddWrap(a, AddWrap(MulQ16(l.c2, o1), MulQ16(l.c3, o2))), l.c4);
    }
    acc[i] = a;
  }
  for (int k = 0; k < N; k++) {
    s[k].c[5].i = q[k].w1;
    s[k].c[6].i = q[k].w2;
  }
}

// The whole cascade over 32-bit accumulators in place, two sections a pass:
// each sample meets the sections in the same order with the same
// arithmetic as Q16CascadeSample, only the loops are turned.
inline void Q16Passes(IirSection* s, int count, int32_t* acc, int frames) {
  int k = 0;
  for (; k + 2 <= count; k += 2) Q16Pass<2>(s + k, acc, frames);
  if (k < count) Q16Pass<1>(s + k, acc, frames);
}

// The passes run over pieces small enough to stay in the first-level cache.
constexpr int kPiece = 1024;
}  // namespace iir_detail

// 16-bit audio in place through the integer cascade, any number of frames;
// the results saturate to the 16-bit range. The same arithmetic as
// Q16CascadeSample, with the state kept in registers.
inline void Q16Cascade16(IirSection* s, int count, int16_t* io, int frames) {
  if (count <= 0) return;
  int32_t acc[iir_detail::kPiece];
  for (int done = 0; done < frames; done += iir_detail::kPiece) {
    const int n = std::min(iir_detail::kPiece, frames - done);
    int16_t* p = io + done;
    for (int i = 0; i < n; i++) acc[i] = p[i];
    iir_detail::Q16Passes(s, count, acc, n);
    for (int i = 0; i < n; i++) p[i] = Saturate16(acc[i]);
  }
}

// 32-bit samples in place through the integer cascade, the whole acc kept
// (the reverb's integer path clamps where it mixes).
inline void Q16Cascade32(IirSection* s, int count, int32_t* io, int frames) {
  if (count > 0) iir_detail::Q16Passes(s, count, io, frames);
}

// Float audio through the float cascade: per section w = x + c0 w1 + c1 w2,
// y = (w + c2 w1 + c3 w2) c4, then w2 = w1, w1 = w (stored as float); the
// sums are formed in double, and each section's y is a float on its way to
// the next.
inline void FloatCascade(IirSection* s, int count, float* io, int frames) {
  for (int k = 0; k < count; k++) {
    IirCell* c = s[k].c;
    const double c0 = c[0].f, c1 = c[1].f, c2 = c[2].f, c3 = c[3].f, c4 = c[4].f;
    float w1 = c[5].f, w2 = c[6].f;
    // Section by section over the whole block, the state in registers.
    for (int i = 0; i < frames; i++) {
      const double w = io[i] + c0 * w1 + c1 * w2;
      const double y = (w + c2 * w1 + c3 * w2) * c4;
      w2 = w1;
      w1 = (float)w;
      io[i] = (float)y;
    }
    c[5].f = w1;
    c[6].f = w2;
  }
}

// The reverbs' filter: the same sections in single precision throughout
// (w = x + c0 w1 + c1 w2, with x + c1 w2 formed first, off the recursion's
// path). Two channels may run side by side: their recursions overlap.
inline void FloatCascadeSingle(IirSection* s, int count, float* io, int frames) {
  for (int k = 0; k < count; k++) {
    IirCell* c = s[k].c;
    const float c0 = c[0].f, c1 = c[1].f, c2 = c[2].f, c3 = c[3].f, c4 = c[4].f;
    float w1 = c[5].f, w2 = c[6].f;
    for (int i = 0; i < frames; i++) {
      const float w = (io[i] + c1 * w2) + c0 * w1;
      io[i] = (w + c2 * w1 + c3 * w2) * c4;
      w2 = w1;
      w1 = w;
    }
    c[5].f = w1;
    c[6].f = w2;
  }
}

inline void FloatCascadePair(IirSection* sa, IirSection* sb, int count, float* a, float* b, int frames) {
  for (int k = 0; k < count; k++) {
    IirCell* p = sa[k].c;
    IirCell* q = sb[k].c;
    const float c0 = p[0].f, c1 = p[1].f, c2 = p[2].f, c3 = p[3].f, c4 = p[4].f;
    const float d0 = q[0].f, d1 = q[1].f, d2 = q[2].f, d3 = q[3].f, d4 = q[4].f;
    float w1 = p[5].f, w2 = p[6].f, v1 = q[5].f, v2 = q[6].f;
    for (int i = 0; i < frames; i++) {
      const float w = (a[i] + c1 * w2) + c0 * w1;
      const float v = (b[i] + d1 * v2) + d0 * v1;
      a[i] = (w + c2 * w1 + c3 * w2) * c4;
      b[i] = (v + d2 * v1 + d3 * v2) * d4;
      w2 = w1;
      w1 = w;
      v2 = v1;
      v1 = v;
    }
    p[5].f = w1;
    p[6].f = w2;
    q[5].f = v1;
    q[6].f = v2;
  }
}

// Integer coefficients (16.16) to floats in place: value / 65536.
inline void SectionsToFloat(IirSection* s, int count) {
  for (int k = 0; k < count; k++)
    for (int j = 0; j < 5; j++) s[k].c[j].f = (float)(s[k].c[j].i / 65536.0);
}

inline void ClearSectionStates(IirSection* s, int count) {
  for (int k = 0; k < count; k++) s[k].c[5].i = s[k].c[6].i = 0;
}
