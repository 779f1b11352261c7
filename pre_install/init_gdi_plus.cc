/*
 * Task that starts GDI+ through the skin resources and loads the skin only if that start succeeds.
 */
#include "pre_install/init_gdi_plus.h"

#include "task/task_factory.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"

namespace pre_install {

void InitGDIPlus::Run(task_object::RuntimeObject*) {
  if (ui::SkinResources::GetInstance()->StartGdiPlus()) ui::LoadSkin();
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::InitGDIPlus, "InitGDIPlus")
