/*
 * Compresses 64-byte SHA-256 blocks with the x86 SHA instructions, and detects once whether the
 * processor can run them. Callers check HasSha256Extensions() before picking this path. On other
 * processors the detection answers false and the block function aborts.
 */
#include "base/sha256_blocks.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include <cstdlib>

namespace base {
namespace internal {

#if defined(__i386__) || defined(__x86_64__)

namespace {

// CPUID leaf 1 ECX bits 9 and 19 are SSSE3 and SSE4.1, and leaf 7 subleaf 0 EBX bit 29 is SHA. A
// leaf the processor lacks makes the query fail, which counts as no support.
bool DetectSha256Extensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = ecx & (1u << 9);
  const bool sse41 = ecx & (1u << 19);
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = ebx & (1u << 29);
  return ssse3 && sse41 && sha;
}

}  // namespace

bool HasSha256Extensions() {
  // A function-local static, so the detection runs once, on the first call, with initialisation
  // the language makes thread-safe.
  static const bool has = DetectSha256Extensions();
  return has;
}

// The state lives in two registers as the instructions want it: ABEF and
// CDGH. Each step of four rounds extends the message schedule by four words
// and runs two double rounds.
__attribute__((target("sha,ssse3,sse4.1")))
void Sha256BlocksWithShaExtensions(uint32_t state[8], const uint8_t* data, size_t blocks) {
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  // state[0..7] is loaded as two registers of four words each, then rearranged into the ABEF and
  // CDGH pair. With zero blocks the loop is skipped and the same state is written back unchanged.
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (; blocks != 0; --blocks, data += 64) {
    // The state from before the block, added back after the 64 rounds as SHA-256 requires.
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i w[4];
    // 16 steps of four words make the 64 rounds. w is a ring of four registers, and slot step&3
    // holds words 4*step to 4*step+3. At step 4 and beyond, before it is overwritten, that slot
    // still holds the words from 16 back.
    for (int step = 0; step < 16; ++step) {
      __m128i& words = w[step & 3];
      if (step < 4) {
        words = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * step)), byte_swap);
      } else {
        // w[t] = w[t-16] + s0(w[t-15]) + w[t-7] + s1(w[t-2]), four at once.
        const __m128i older = _mm_sha256msg1_epu32(words, w[(step + 1) & 3]);
        // Joins the two previous groups so that the four lanes hold words t-7 for this group's
        // four t.
        const __m128i seven_back = _mm_alignr_epi8(w[(step + 3) & 3], w[(step + 2) & 3], 4);
        words = _mm_sha256msg2_epu32(_mm_add_epi32(older, seven_back), w[(step + 3) & 3]);
      }
      // The round constants are loaded with an aligned load, which relies on their 16-byte
      // alignment.
      __m128i scheduled = _mm_add_epi32(
          words, _mm_load_si128(reinterpret_cast<const __m128i*>(&kSha256RoundConstants[4 * step])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, scheduled);
      // rnds2 uses only the low two words, so the upper two are moved down for the second double
      // round.
      scheduled = _mm_shuffle_epi32(scheduled, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, scheduled);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  // The inverse rearrangement, which puts the words back in state[0..7] order.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

#else

bool HasSha256Extensions() { return false; }

// Unreachable while callers respect HasSha256Extensions(), which is false here.
void Sha256BlocksWithShaExtensions(uint32_t*, const uint8_t*, size_t) { std::abort(); }

#endif

}  // namespace internal
}  // namespace base
