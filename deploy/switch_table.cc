/*
 * Returns the /? text (usage line, one line per switch, the /exitcodes=msi codes) as one wide
 * string, so the console, the UTF-8 stream and the message box show the same characters.
 */
#include "deploy/switch_table.h"

namespace deploy {

std::wstring SwitchTableText() {
  // Adjacent literals join at compile time, and the doubled backslashes in the log path print as
  // single ones.
  return L"OrvaneVela2013Setup.exe [/s] [/dir=文件夹] [/log=文件] [/result=文件]\n"
         L"    [/norestart] [/suppressmsgboxes] [/exitcodes=msi] [/?]\n"
         L"\n"
         L"/s                  静默安装，不显示向导\n"
         L"/dir=文件夹         静默安装的安装文件夹（可含空格；放在最后时无需引号）\n"
         L"/log=文件           日志写入此文件，而不是 %APPDATA%\\Orvane\\Logs\\vela_setup.log\n"
         L"/result=文件        结束时写入 JSON 格式的结果摘要\n"
         L"/norestart          从不询问重启，也从不重启；需要重启时由退出码和摘要说明\n"
         L"/suppressmsgboxes   静默安装时不等待任何对话框：每个问题采用其默认答案并写入日志\n"
         L"/exitcodes=msi      退出码：0 成功，3010 成功但需要重启，1602 已取消，1603 失败，\n"
         L"                    1618 另一个安装程序正在运行，1633 系统不受支持，1620 安装包签名无效\n"
         L"/?                  显示此说明\n";
}

}  // namespace deploy
