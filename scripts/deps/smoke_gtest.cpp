// Smoke test for the win32 GoogleTest/GoogleMock and tinyxml2 builds, run
// under Wine by scripts/deps.sh, which also checks the reported test count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <tinyxml2.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class Clock {
public:
  virtual ~Clock() = default;
  virtual int Now() = 0;
};

class MockClock : public Clock {
public:
  MOCK_METHOD(int, Now, (), (override));
};

int Elapsed(Clock &clock)
{
  const int start = clock.Now();
  return clock.Now() - start;
}

} // namespace

TEST(SmokeGtest, ComparesValues)
{
  EXPECT_EQ(std::string("abc") + "def", "abcdef");
  EXPECT_THAT(std::vector<int>({3, 1, 2}), ::testing::UnorderedElementsAre(1, 2, 3));
}

TEST(SmokeGtest, ReportsFailures)
{
  // A broken assertion machinery would let this pass silently.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(1, 2), "Expected equality");
}

TEST(SmokeGtest, MockReturnsScriptedValues)
{
  MockClock clock;
  EXPECT_CALL(clock, Now()).WillOnce(::testing::Return(10)).WillOnce(::testing::Return(25));
  EXPECT_EQ(Elapsed(clock), 15);
}

TEST(SmokeGtest, AssertionsFromThreads)
{
  // std::thread needs the posix thread model of the toolchain.
  std::atomic<int> sum{0};
  std::vector<std::thread> threads;
  for (int i = 1; i <= 4; i++)
    threads.emplace_back([&sum, i] { sum += i; EXPECT_GT(i, 0); });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(sum.load(), 10);
}

TEST(SmokeTinyxml2, ParsesAndWalksDocument)
{
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse("<files><file name=\"a.txt\" size=\"12\"/><file name=\"b\"/></files>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement *first = doc.RootElement()->FirstChildElement("file");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->Attribute("name"), "a.txt");
  EXPECT_EQ(first->IntAttribute("size"), 12);
  EXPECT_STREQ(first->NextSiblingElement("file")->Attribute("name"), "b");

  tinyxml2::XMLDocument broken;
  EXPECT_NE(broken.Parse("<files><file></files>"), tinyxml2::XML_SUCCESS);
}
