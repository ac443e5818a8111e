#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "ReadOnlyFileMapping.h"
#include "platform/system/Memory.h"

namespace vorlix::test {
namespace {

using platform::kAccessExecute;
using platform::kAccessRead;
using platform::kAccessWrite;

constexpr size_t kPage = 4096;

// Five pages: an inaccessible one on each side of three that the test gives their access, so
// that the kernel lists those three as a mapping of their own.
class GuardedMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    void* memory = ::mmap(nullptr, 5 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    memory_ = static_cast<char*>(memory);
  }
  void TearDown() override { ::munmap(memory_, 5 * kPage); }
  char* Pages() const { return memory_ + kPage; }
  void Protect(int access) const { ASSERT_EQ(::mprotect(Pages(), 3 * kPage, access), 0); }

  char* memory_ = nullptr;
};

TEST_F(GuardedMemoryTest, ReadableOnlyWhereEveryByteCanBeRead) {
  Protect(PROT_READ);
  const struct {
    const char* name;
    const char* address;
    size_t size;
    bool readable;
  } cases[] = {
      {"all three pages", Pages(), 3 * kPage, true},
      {"nothing", memory_, 0, true},
      {"the last byte", Pages() + 3 * kPage - 1, 1, true},
      {"one byte past them", Pages() + 3 * kPage - 1, 2, false},
      {"from the guard before", Pages() - 1, 2, false},
      {"the guard", memory_, 1, false},
      {"null", nullptr, 1, false},
      {"around the end of memory", reinterpret_cast<const char*>(UINTPTR_MAX - 1), 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::IsReadable(c.address, c.size), c.readable);
  }
}

TEST_F(GuardedMemoryTest, RegionIsTheWholeMappingWithItsAccess) {
  Protect(PROT_READ | PROT_WRITE);

  const std::optional<platform::MemoryRegion> region = platform::QueryRegion(Pages() + kPage + 5);

  ASSERT_TRUE(region);
  EXPECT_EQ(region->start, reinterpret_cast<uintptr_t>(Pages()));
  EXPECT_EQ(region->length, 3 * kPage);
  EXPECT_EQ(region->access, kAccessRead | kAccessWrite);
  EXPECT_EQ(platform::QueryRegion(memory_)->access, 0);
}

TEST_F(GuardedMemoryTest, MakingWritableAddsWriteToTheWholeMappingAndKeepsTheRest) {
  Protect(PROT_READ | PROT_EXEC);
  ASSERT_FALSE(platform::IsWritable(Pages() + kPage, 8));

  ASSERT_TRUE(platform::MakeWritable(Pages() + kPage, 8));

  EXPECT_TRUE(platform::IsWritable(Pages(), 3 * kPage));
  EXPECT_EQ(platform::QueryRegion(Pages())->access, kAccessRead | kAccessWrite | kAccessExecute);
  EXPECT_FALSE(platform::IsWritable(Pages() - 1, 2));
}

TEST(MemoryTest, UnmappedMemoryIsNeitherFoundNorMadeWritable) {
  void* memory = ::mmap(nullptr, kPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  ::munmap(memory, kPage);

  EXPECT_FALSE(platform::QueryRegion(memory));
  EXPECT_FALSE(platform::IsWritable(memory, 1));
  EXPECT_FALSE(platform::MakeWritable(memory, 1));
}

TEST(MemoryTest, SharedReadOnlyFileMappingCannotBeMadeWritable) {
  const char page[kPage] = {};
  const ReadOnlyFileMapping mapping(page, sizeof page);
  ASSERT_NE(mapping.Address(), nullptr);

  EXPECT_FALSE(platform::MakeWritable(mapping.Address(), 1));
  EXPECT_EQ(platform::QueryRegion(mapping.Address())->access, kAccessRead);
}

}  // namespace
}  // namespace vorlix::test
