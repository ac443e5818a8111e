#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstring>

#include "client/imports/PeLayout.h"
#include "client/imports/PeModuleView.h"

namespace vorlix::test {
namespace {

constexpr size_t kPage = 4096;

// Two pages, the second inaccessible, with headers ending exactly where a PE32's end: a PE32+'s
// would reach into the second page.
class GuardedHeaders {
 public:
  explicit GuardedHeaders(uint16_t magic) {
    memory_ = static_cast<unsigned char*>(
        ::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ::mprotect(memory_ + kPage, kPage, PROT_NONE);
    const uint32_t nt = kPage - pe::kNtHeadersSizePe32;
    std::memcpy(memory_ + pe::kNtHeadersPointer, &nt, sizeof nt);
    std::memcpy(memory_ + nt + pe::kMagic, &magic, sizeof magic);
  }
  ~GuardedHeaders() { ::munmap(memory_, 2 * kPage); }
  GuardedHeaders(const GuardedHeaders&) = delete;
  GuardedHeaders& operator=(const GuardedHeaders&) = delete;

  unsigned char* Base() const { return memory_; }

 private:
  unsigned char* memory_;
};

TEST(PeModuleViewTest, OpensOnlyWhenTheHeadersOfItsLayoutCanBeRead) {
  const struct {
    uint16_t magic;
    bool opens;
  } cases[] = {{pe::kMagicPe32, true}, {pe::kMagicPe32Plus, false}, {0x107, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magic);
    const GuardedHeaders headers(c.magic);
    EXPECT_EQ(PeModuleView::Open(headers.Base()).has_value(), c.opens);
  }
}

TEST(PeModuleViewTest, DoesNotOpenWhereNoHeadersCanBeRead) {
  const GuardedHeaders headers(pe::kMagicPe32);
  const uint32_t farAway = 0x7FFFFF00;
  std::memcpy(headers.Base() + pe::kNtHeadersPointer, &farAway, sizeof farAway);

  EXPECT_FALSE(PeModuleView::Open(headers.Base()));
  EXPECT_FALSE(PeModuleView::Open(headers.Base() + kPage - 32));
  EXPECT_FALSE(PeModuleView::Open(nullptr));
}

}  // namespace
}  // namespace vorlix::test
