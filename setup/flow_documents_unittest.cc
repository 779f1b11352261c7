// Checks the two flow documents the setup ships, as stored in resources/.

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "setup/setup_context_keys.h"
#include "tinyxml2.h"

namespace setup {
namespace {

struct Node {
  std::string task;
  std::string thread;
  std::vector<std::string> in_objects, conditions, params, out_objects;
};

struct Document {
  std::string start;
  int task_elements = 0;
  std::vector<std::string> order;
  std::map<std::string, Node> nodes;
};

std::vector<std::string> SplitList(const char* value) {
  std::vector<std::string> items;
  if (!value) return items;
  std::stringstream in(value);
  for (std::string item; std::getline(in, item, ';');) {
    const size_t first = item.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    const size_t last = item.find_last_not_of(" \t\r\n");
    items.push_back(item.substr(first, last - first + 1));
  }
  return items;
}

Document Load(const char* file) {
  Document document;
  tinyxml2::XMLDocument xml;
  const std::string path = std::string(ORVANE_SOURCE_DIR) + "/resources/flows/" + file;
  EXPECT_EQ(tinyxml2::XML_SUCCESS, xml.LoadFile(path.c_str())) << path;
  const tinyxml2::XMLElement* root = xml.FirstChildElement("Tasks");
  if (!root) return document;
  document.start = root->Attribute("start") ? root->Attribute("start") : "";
  for (const auto* task = root->FirstChildElement("Task"); task;
       task = task->NextSiblingElement()) {
    ++document.task_elements;
    EXPECT_STREQ(task->Attribute("name"), task->Attribute("class"));
    for (const auto* object = task->FirstChildElement("RuntimeObject"); object;
         object = object->NextSiblingElement()) {
      Node node;
      node.task = task->Attribute("name");
      node.thread = object->Attribute("thread") ? object->Attribute("thread") : "";
      if (const auto* in = object->FirstChildElement("In")) {
        node.in_objects = SplitList(in->Attribute("object"));
        node.conditions = SplitList(in->Attribute("condition"));
        node.params = SplitList(in->Attribute("param"));
      }
      if (const auto* out = object->FirstChildElement("Out"))
        node.out_objects = SplitList(out->Attribute("object"));
      const std::string name = object->Attribute("name");
      document.order.push_back(name);
      document.nodes[name] = node;
    }
  }
  return document;
}

void ExpectEveryNameDefined(const Document& document) {
  std::set<std::string> referenced = {document.start};
  for (const auto& [name, node] : document.nodes) {
    referenced.insert(node.in_objects.begin(), node.in_objects.end());
    referenced.insert(node.out_objects.begin(), node.out_objects.end());
    EXPECT_LE(node.conditions.size(), 1u) << name;
    EXPECT_TRUE(node.thread.empty() || node.thread == "UI" || node.thread == "File")
        << name;
  }
  for (const std::string& name : referenced)
    EXPECT_EQ(1u, document.nodes.count(name)) << "undefined: " << name;
}

TEST(FlowDocumentsTest, InteractiveDocument) {
  const Document document = Load("interactive_flow.xml");
  EXPECT_EQ("InitUploadInstallResult", document.start);
  EXPECT_EQ(56, document.task_elements);
  // Four more objects than the 73 it began with: the cancel on the licence
  // and folder pages waits for the component extraction
  // (DialogUserCancelExit_Selector); a newer version kept waits for the
  // temp folders to be made before they are cleared
  // (CheckCurrentVersionCancel_Selector); and with the first window shown
  // before the signature's verdict, the running-client check gates the
  // system checks (CheckLumoRunning_Selector) and closes that window when
  // the user keeps the client (CloseDialogCheckSystem_Cancel).
  EXPECT_EQ(77u, document.order.size());
  EXPECT_EQ(77u, document.nodes.size());
  ExpectEveryNameDefined(document);

  const Node& close = document.nodes.at("CloseDialogCheckSystem");
  EXPECT_EQ("CloseDialog", close.task);
  EXPECT_EQ("UI", close.thread);
  EXPECT_EQ(std::vector<std::string>{"DialogCheckSystemHandle"}, close.params);
  EXPECT_EQ((std::vector<std::string>{"CreateDialogQueue", "CheckSystem",
                                      "CheckCurrentVersion_Selector"}),
            close.in_objects);
  const Node& selector = document.nodes.at("ExtractFiles_Success_Selector");
  EXPECT_EQ("SelectTask", selector.task);
  EXPECT_EQ(std::vector<std::string>{"ExtractFilesResult=ResultSuccess"},
            selector.conditions);
  EXPECT_EQ(8u, selector.out_objects.size());
  EXPECT_EQ(std::vector<std::string>{"InitGDIPlus"},
            document.nodes.at("InitUploadInstallResult").out_objects);
  // The first window is on screen before the signature's verdict, which
  // is waited for off the UI thread so that the window is painted
  // meanwhile: on the File thread, idle until the verdict allows its next
  // step, rather than on a thread of its own.
  EXPECT_EQ(std::vector<std::string>{"CheckSetupTrusted"},
            document.nodes.at("ShowDialogCheckSystem").out_objects);
  EXPECT_EQ("File", document.nodes.at("CheckSetupTrusted").thread);
  EXPECT_EQ("Exit_FailedToCheckTrusted", document.order.back());
}

TEST(FlowDocumentsTest, SilentDocument) {
  const Document document = Load("silent_flow.xml");
  EXPECT_EQ("InitUploadInstallResult", document.start);
  EXPECT_EQ(43, document.task_elements);
  EXPECT_EQ(51u, document.order.size());
  ExpectEveryNameDefined(document);

  const Node& check = document.nodes.at("CheckDisableLumoProtectResult");
  EXPECT_EQ("UI", check.thread);
  EXPECT_EQ(std::vector<std::string>{"DisableLumoProtectResult=ResultFailed"},
            check.conditions);
  EXPECT_EQ((std::vector<std::string>{"WaitLumoExit", "DisableLumoProtect"}),
            check.in_objects);
  EXPECT_EQ(std::vector<std::string>{"InstallFailed"}, check.out_objects);
  // Named in no other node's "Out" list, so it never runs.
  for (const auto& [name, node] : document.nodes) {
    for (const std::string& out : node.out_objects)
      EXPECT_NE("CheckDisableLumoProtectResult", out) << name;
  }
  EXPECT_EQ((std::vector<std::string>{"InitTempDir", "CheckSystem",
                                      "ExtractComponent", "GetExtractSize"}),
            document.nodes.at("CheckExtractComponentResult_Selector").in_objects);
  // An unusable install folder ends the run through the failure report and
  // the temp clean-up, as every other failure does.
  EXPECT_EQ(std::vector<std::string>{"UploadInstallResult_Fail"},
            document.nodes.at("CheckPathFailed").out_objects);
  EXPECT_EQ(0u, document.nodes.count("Again_Exit"));
}

// The documents route on what the steps write: a key or value spelled one
// way in a document and another in the code is a route that never matches.
TEST(FlowDocumentsTest, ConditionsAndParamsUseTheStepsVocabulary) {
  const std::map<std::string, std::set<std::string>> kRoutes = {
      {kCheckResultKey, {kResultOK, kResultCancel, kResultFailedToCheckTrusted}},
      {kChangeStateKey,
       {kStateFirst, kStatePrevious, kStateNext, kStateAgain, kStateCancel, kStateExit}},
      {kIsValidPathKey, {kTrue, kFalse}},
      {kComponentExtractResultKey, {kResultOK, kResultFailed}},
      {kExtractFilesResultKey, {kResultSuccess, kResultFailed}},
      {kDisableLumoProtectResultKey, {kResultFailed}},
      {kPreviousInstallTypeKey, {kNewSetup, kNone}},
      {kRebootKey, {kTrue, kFalse}},
      {kNeedShowNewFeatureKey, {kTrue}},
  };
  const std::set<std::string> kWindowKeys = {
      kDialogCheckSystemHandleKey, kLicenseDialogHandleKey,
      kSelectInstallDirDialogHandleKey, kInstallProgressDialogHandleKey,
      kCompletedDialogHandleKey};
  for (const char* file : {"interactive_flow.xml", "silent_flow.xml"}) {
    for (const auto& [name, node] : Load(file).nodes) {
      for (const std::string& condition : node.conditions) {
        const size_t equals = condition.find('=');
        ASSERT_NE(std::string::npos, equals) << file << " " << name;
        const auto route = kRoutes.find(condition.substr(0, equals));
        ASSERT_NE(kRoutes.end(), route) << file << " " << name << ": " << condition;
        EXPECT_EQ(1u, route->second.count(condition.substr(equals + 1)))
            << file << " " << name << ": " << condition;
      }
      for (const std::string& param : node.params)
        EXPECT_EQ(1u, kWindowKeys.count(param)) << file << " " << name << ": " << param;
    }
  }
}

}  // namespace
}  // namespace setup
