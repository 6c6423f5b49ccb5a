#!/usr/bin/env bash
# A whole Chinese session in a real console: the Windows program under wine in a tmux pane,
# typed with send-keys and read back with capture-pane. The menus must show in Chinese; a login
# before users.txt is there must put the standard error message and the standard output one on
# one line and wait for Enter; then 张三 must log in and the paper must be written. Then the
# account options: --hash-password --wait must not show the password typed and keep the hash on
# screen until Enter, and --check-users --wait must tell a problem in Chinese and keep it on
# screen until Enter.
#   console_session.sh WINE_RUN WINDOWS_PROGRAM
set -uo pipefail
wine_run=$1
program=$2
scratch=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=../support/tmux-pane.sh
source "$(dirname "$0")/../support/tmux-pane.sh"
at_exit tmux_ kill-server
at_exit rm -rf "$scratch"
for tool in tmux wine; do
  command -v "$tool" >/dev/null || skip_test "$tool is not installed (Debian package $tool)"
done
mkdir -p "$scratch/work"

# The console converts between its UTF-16 and the terminal's character set, which the locale
# names; the pane stays open after the program so that its last screen can be read.
start() {
  new_pane -x 120 -y 60 -c "$scratch/work" \
    "LC_ALL=C.UTF-8 '$wine_run' '$program' $*; echo \"exit status \$?\"; sleep 600"
}
start

wait_for "在此处输入您的选择："
type_line 1
wait_for "请输入账号和密码（空格分隔）："
type_line "张三 123"
wait_for "Unable to open file users.txt文件连接出错，请等待技术人员修复..."
wait_for "请按回车键继续. . ."
printf '小学 张三 123\n' >"$scratch/work/users.txt"
tmux_ send-keys -t 0 Enter
wait_for "在此处输入您的选择：" 2
type_line 1
wait_for "请输入账号和密码（空格分隔）：" 2
type_line "张三 123"
wait_for "欢迎 张三，当前选择为小学出题"
wait_for "1. 输入10-30的数字：生成对应数量的题目"
type_line 10
wait_for "试卷生成成功！"
type_line -1
wait_for "1. 登录" 2
type_line 0
wait_for "exit status 0"

for line in "=== 中小学数学试卷自动生成程序 ===" "0. 退出系统" "正在为 小学 出题" \
  "2. 输入'切换为小学/初中/高中'：切换出题难度" "3. 输入-1：退出当前用户，重新登陆"; do
  expect_line "$line"
done
papers=("$scratch"/paper/zhangsan/*.txt)
if [ ${#papers[@]} -ne 1 ] || [ ! -f "${papers[0]}" ]; then
  fail_now "papers written: ${papers[*]}"
fi
fault=$(paper_fault "${papers[0]}" 10 crlf)
[ -z "$fault" ] || fail_now "the paper is not 10 questions with CR LF line ends: $fault"
echo "the console session showed the menus in Chinese, logged 张三 in and wrote $(basename "${papers[0]}")"

secret=Pw-never-shown-42
# As the Start-menu entry 生成密码串 runs it: the hash stays on screen until Enter.
start --hash-password --wait
type_password_twice "$secret" "$secret"
wait_for "按回车键关闭窗口。"
expect_hash_of_hidden_password "$secret"
expect_not_shown "exit status"
tmux_ send-keys -t 0 Enter
wait_for "exit status 0"
field=$(screen | grep -E '^\$argon2id\$')

printf '小学 张三 %s\r\n初中  李四 456\r\n' "$field" >"$scratch/work/users.txt"
start --check-users --wait
wait_for "第 2 行：有两个空格连在一起"
wait_for "按回车键关闭窗口。"
expect_not_shown "exit status"
tmux_ send-keys -t 0 Enter
wait_for "exit status 1"
echo "the console hid the password, gave a hash, and showed the check in Chinese until Enter"
