/*
 * Tests the successor rule through ReadyAfter alone, reading conditions from a plain map. It
 * checks that fan-in flags build up across triggers, that only the first condition is read, that
 * an unfinished fan-in blocks even a matching condition, and that GetParam returns the first In
 * parameter.
 */
#include "task/runtime_object.h"

#include <map>
#include <string>

#include "gtest/gtest.h"

namespace task_object {
namespace {

using Values = std::map<std::string, std::string>;

// The reader refers to |values| rather than copying it, so changes a test makes later are seen; it
// must not outlive the map.
RuntimeObject::ValueReader ReaderOf(const Values& values) {
  return [&values](const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
}

class SuccessorRuleTest : public testing::Test {
 protected:
  base::scoped_refptr<RuntimeObject> a_ = base::MakeRefCounted<RuntimeObject>("A");
  base::scoped_refptr<RuntimeObject> b_ = base::MakeRefCounted<RuntimeObject>("B");
  // Never added to any fan-in set; used to trigger from outside one.
  base::scoped_refptr<RuntimeObject> outsider_ =
      base::MakeRefCounted<RuntimeObject>("Outsider");
  base::scoped_refptr<RuntimeObject> join_ = base::MakeRefCounted<RuntimeObject>("Join");
  Values values_;
};

TEST_F(SuccessorRuleTest, FanInPassesOnceEveryMemberFinishedAndStaysPassed) {
  join_->AddFanIn(a_.get());
  join_->AddFanIn(b_.get());
  // A has finished but B has not, so the set is incomplete.
  EXPECT_FALSE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));
  // A trigger from outside the set records nothing but is still tested.
  EXPECT_FALSE(join_->ReadyAfter(outsider_.get(), ReaderOf(values_)));
  // B completes the set, and with no conditions the rule passes.
  EXPECT_TRUE(join_->ReadyAfter(b_.get(), ReaderOf(values_)));
  // Finished flags are never cleared: every later trigger passes.
  EXPECT_TRUE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));
  EXPECT_TRUE(join_->ReadyAfter(outsider_.get(), ReaderOf(values_)));
}

TEST_F(SuccessorRuleTest, OnlyTheFirstConditionIsTested) {
  // The second condition would fail against "false", yet it never decides the result.
  join_->AddCondition("ChangeState", "Next");
  join_->AddCondition("IsValidPath", "true");
  values_["IsValidPath"] = "false";
  EXPECT_FALSE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));  // absent reads ""
  values_["ChangeState"] = "next";
  EXPECT_FALSE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));  // byte for byte
  values_["ChangeState"] = "Next";
  EXPECT_TRUE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));
}

TEST_F(SuccessorRuleTest, FanInIsTestedBeforeTheCondition) {
  join_->AddFanIn(b_.get());
  join_->AddCondition("CheckResult", "ResultOK");
  values_["CheckResult"] = "ResultOK";
  // The condition matches, but A is not in the set and B has not finished.
  EXPECT_FALSE(join_->ReadyAfter(a_.get(), ReaderOf(values_)));
  // The flag is now set, so the same matching condition passes.
  EXPECT_TRUE(join_->ReadyAfter(b_.get(), ReaderOf(values_)));
}

TEST_F(SuccessorRuleTest, GetParamIsTheFirstInParameter) {
  // With no In parameter the result is an empty string.
  EXPECT_EQ("", join_->GetParam());
  join_->AddInParam("DialogCheckSystemHandle");
  join_->AddInParam("Other");
  EXPECT_EQ("DialogCheckSystemHandle", join_->GetParam());
}

}  // namespace
}  // namespace task_object
