#!/usr/bin/env bash
# Builds KORIVAN for 64-bit Windows on Debian with MinGW-w64, runs every test under Wine and packs
# build/windows/korivan-<version>-win64.zip: the programs for players with exactly the runtime they
# load, a short read-me and the licence texts, to be unpacked into the game folder.
# Usage: build-windows.sh [Qt for Windows prefix]. Without one it uses QT_WINDOWS_PREFIX, or else
# unpacks ../shared/toolchains/qt6.4.2-mingw-w64-x86_64.tar.xz (beside the repository) into a
# temporary folder. KORIVAN_JOBS limits the parallel jobs (all cores by default).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
jobs=${KORIVAN_JOBS:-$(nproc)}
qt_archive=$root/../shared/toolchains/qt6.4.2-mingw-w64-x86_64.tar.xz

seconds() { date +%s; }
started=$(seconds)

prefix=${1:-${QT_WINDOWS_PREFIX:-}}
if [ -z "$prefix" ]; then
    if [ ! -f "$qt_archive" ]; then
        echo "build-windows.sh: no Qt for Windows: give its prefix, set QT_WINDOWS_PREFIX, or put" >&2
        echo "  $qt_archive in place" >&2
        exit 1
    fi
    # Unpacked once per archive into the temporary folder, so that the build's cache stays valid
    # from one run to the next.
    stamp=$(stat -c '%s-%Y' "$qt_archive")
    unpacked=${TMPDIR:-/tmp}/korivan-qt-mingw-$stamp
    if [ ! -f "$unpacked/.complete" ]; then
        echo "== unpacking Qt for Windows into $unpacked"
        rm -rf "$unpacked"
        mkdir -p "$unpacked"
        tar -C "$unpacked" -xJf "$qt_archive"
        touch "$unpacked/.complete"
    fi
    prefix=$unpacked/qt6-mingw
fi
[ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "no Qt 6 in $prefix" >&2; exit 1; }

# A cache made with another prefix would keep finding the old Qt.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "KORIVAN_QT_WINDOWS_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi

echo "== configuring and building for Windows (Qt in $prefix)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKORIVAN_QT_WINDOWS_PREFIX="$prefix"
ninja -C "$build" -j "$jobs"
built=$(seconds)

echo "== packing"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/korivan-$version-win64.zip
staging=$build/package
rm -rf "$staging" "$build"/korivan-*-win64.zip
cmake --install "$build" --prefix "$staging" >/dev/null
# Debian's MinGW runtime and the Qt build keep their debugging information, three quarters of
# their size; players have no use for it.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
find "$staging" -type f \( -name '*.exe' -o -name '*.dll' \) -exec "$strip" --strip-debug {} +
# Notepad of every Windows version reads UTF-8 with a byte order mark; lines end in CR LF.
windows_text() {
    printf '\xEF\xBB\xBF'
    sed -e 's/\r*$/\r/' -e "s/@VERSION@/$version/g"
}
# The read-me's name is the one the editor's バージョン情報 points to.
readme=$(sed -n 's/^KORIVAN_README_NAME:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$readme" ] || { echo "no read-me name in $build/CMakeCache.txt" >&2; exit 1; }
windows_text >"$staging/$readme" <<'TEXT'
KORIVAN 武将登場順エディタ (バージョン @VERSION@)

ゲームの登場待ち武将ファイル taiki.kvx を編集するエディタです。シナリオごとの
登場待ち武将を一覧し、一人ずつ登場年・居城・能力・適性・技能などを編集し、
名前の変更、並べ替え、登録、削除、一人分のファイル (.kvz) の出力と取込ができます。
改造 (パッチ) は、内容を確かめてから当てる・外すことも、自分の変更から書き出すこともできます。

使い方
1. この zip の中身をすべて、ゲームのフォルダ (taiki.kvx のあるフォルダ) に展開します。
   korivan.exe は自分と同じフォルダの taiki.kvx を読み書きします。
2. 編集する前に taiki.kvx のコピーを別の場所に取っておいてください。
3. korivan.exe を起動し、編集して「保存」を押すと taiki.kvx が書き換えられます。
   ゲームを起動中のときは保存できないことがあります。ゲームを終了してから保存してください。

メニュー
ウィンドウの上のメニューは Alt キー (または Alt と各メニューの文字) で開き、キーボードだけでも
使えます。
   ファイル(F)  保存(S) (Ctrl+S、「保存」ボタンと同じ)、パッチを当てる(P)…、パッチを外す(R)…、
                変更をパッチに書き出す(E)…、終了(X) (「終了」ボタンと同じ)
   編集(E)      元に戻す(U)、やり直し(R): 何を元に戻すか (例:「湯見新馬の政才」) を表示します。
   ヘルプ(H)    バージョン情報(A): バージョン、taiki.kvx の場所、バックアップの有無と日時、
                この説明書の場所

ファイルのドロップ
1 人分の武将ファイル (.kvz) をウィンドウにドロップすると、「取込」と同じように選択中の武将に
読み込みます (元に戻せます)。.kvz は一度に 1 つだけです。パッチ (.csv) はウィンドウにも
korivan.exe のアイコンにもドロップでき、「パッチを当てる」と同じ確認画面が開きます。
それ以外のファイルは読み込みません。
ZIP を開いたまま中のファイルをドロップすることはできません。先に ZIP から取り出してください。

パッチ (改造) をウィンドウで当てる・外す
コマンドプロンプトを使わなくても、パッチ (.csv) をウィンドウで当てられます。
1. ファイル → パッチを当てる(P)… でパッチを選びます (いくつでも選べます)。ウィンドウや
   korivan.exe のアイコンにドロップしてもかまいません。パッチでないファイルは理由を表示して
   読み込みません。
2. 確認画面に、今の武将一覧 (保存していない変更も含む) にパッチを当てたらどうなるかが、
   当てる順に表示されます。武将 1 人が 1 行で (シナリオ、番号、武将、内容)、その下に
   変わるセルが並びます (項目、現在の値、変更前、変更後、状態)。武将は名前で探すので、
   番号がずれていても当たります。
   状態の意味:
     適用          現在の値が変更前と同じで、変更後の値になります。
     適用済み      すでに変更後の値です (同じパッチを二度当てても何も変わりません)。
     競合          現在の値が変更前とも変更後とも違います (自分の変更やほかのパッチの値)。
                   パッチの欄に、その値を書いたパッチの名前が出ます。
     見つからない  その武将が一覧にいません。
   チェックボックスは武将ごとです。すべて当てられる武将は最初からチェックが付いています。
   競合のある武将は付いていません。チェックを付けると、その武将だけは競合するセルにも
   パッチの値を書きます。見つからない武将と、すべて適用済みの武将にはボックスがありません。
   チェックを変えるたびに、後のパッチの行も計算し直します。スペースキーでも切り替えられます。
   上の行に状態ごとの人数とセル数が出ます。「表示(S)」で一つの状態の行だけを表示できます。
3. 「適用(A)」を押すと、チェックの付いた武将にパッチを当てます。当てられない行があるときは
   先にそう伝え、その行を別のファイル (例: 改造_未適用.csv) に保存するかを尋ねます。
   保存したファイルは、直してから後で当てられます。「キャンセル」は何も変えません。
パッチを当てたことは一つの変更として扱われ、Ctrl+Z 一回ですべて元に戻ります (編集の
「元に戻す」に「パッチ 改造.csv（2 人、4 か所）」のように表示されます)。Ctrl+Y でもう一度
当たります。
taiki.kvx は「保存」を押すまで書き換えません。
当てたパッチを取り消すときは、ファイル → パッチを外す(R)… で同じ確認画面が開きます
(ボタンは「外す(R)」)。まだパッチの値のセルは変更前に戻り、パッチが追加した武将は削除され、
削除した武将は元の位置に戻ります。その後で値が変わったセルは競合になります。

自分の変更をパッチにする
ファイル → 変更をパッチに書き出す(E)… で、今の武将一覧 (保存していない変更も含む) を
パッチに書き出します。保存先 (最初は 改造.csv) を選んだあと、何と比べるかを選びます:
バックアップ taiki.kvx.bak (あるときはこれが既定、日時付き)、読み込んだときの taiki.kvx、
またはほかのアーカイブ。中身は korivan-table diff で書き出すものと同じです。最後に、
比べたものと、パッチに入った武将の人数とセルの数を表示します。

変わった武将は太字
バックアップ taiki.kvx.bak (ないときは読み込んだときの taiki.kvx) と違う武将は、一覧で太字に
なります。表示中の武将では、値の違う項目の名前も太字になります。保存しても太字は消えない
ので、ゲームの元のファイルからの変更がいつでも分かります。

元に戻す・やり直し
Ctrl+Z (編集の「元に戻す」) で直前の変更を元に戻し、Ctrl+Y または Ctrl+Shift+Z でやり直します。数値の欄に
入力中でも使えます。削除、取込、並べ替え、名前の変更、パッチを当てたこと・外したことも元に
戻せます (検索の欄に入力を取り消せる文字があるあいだは、Ctrl+Z はその欄の文字を元に戻します)。保存していない変更が
あるとタイトルの末尾に「*」が付き、終了するときに保存するかどうかを確認します。

バックアップ
最初に保存するとき、それまでの taiki.kvx を同じフォルダに taiki.kvx.bak として残します。
taiki.kvx.bak は以後の保存で書き換えられることはありません。元に戻すには taiki.kvx.bak を
taiki.kvx に上書きコピーしてください。新しいバックアップを作り直したいときは
taiki.kvx.bak を削除するか名前を変えると、次の保存で作られます。

全武将を表計算ソフトで編集するには
korivan-table.exe (コマンドプロンプトで使います) で CSV に書き出し、編集した CSV を読み込みます。
   korivan-table export -o 武将.csv
   korivan-table import --dry-run 武将.csv
   korivan-table import 武将.csv
読み込むときは全セルを検査し、誤りがあればすべて表示して taiki.kvx を変更しません。
--dry-run を付けると、変わるセルを一つずつ表示するだけで何も書き込みません。
CSV に行のない武将はそのまま残ります。行のない武将を削除するときは --delete-missing を
付けます。何も変わらないときは taiki.kvx を書き換えません。
名前が数字や「=」「-」で始まる武将は、表計算ソフトが数や日付にしないように、先頭に「'」を
付けて書き出します。読み込むときはその「'」を一つだけ取ります。
korivan-table.exe をエクスプローラーからダブルクリックしたときは、最後にキーを押すまで
ウィンドウを閉じません。

改造 (mod) を作る・当てる・重ねる・取り消す (korivan-table)
ウィンドウの「変更をパッチに書き出す」「パッチを当てる」「パッチを外す」と同じことが
コマンドプロンプトでもできます。
エディタでの改造をほかの人に渡すときは、保存したあとの taiki.kvx と taiki.kvx.bak の違いを
パッチ (CSV) に書き出します。パッチには、変わったセルごとに変更前と変更後の値が入ります。
武将の追加・削除・移動も入ります。
   korivan-table diff taiki.kvx.bak taiki.kvx -o 改造.csv
受け取った人は、それを自分の taiki.kvx に当てます。先に --dry-run で確かめられます。
   korivan-table apply --dry-run 改造.csv
   korivan-table apply 改造.csv
武将は名前で探すので、番号がずれていても当たります。今の値が変更前の値と違うセルは「競合」、
武将が見つからないときは「見つからない」として、すべて表示し、何も書き込みません。
同じパッチをもう一度当てても何も変わりません (「適用済み」)。
いくつものパッチを重ねるときは、当てる順に並べます。後のパッチは前のパッチの結果に当たり、
競合の表示には、その値を書いたパッチの名前が付きます。
   korivan-table apply 改造1.csv 改造2.csv
競合するセルにもパッチの値を書くときは --force、当てられる武将だけを当てて残りを別の
ファイルに書き出すときは --rejects 残り.csv を付けます (このとき終了コードは 3)。
残り.csv は直してから apply で当てられます。
当てたパッチを取り消すときは revert です。今もパッチの値のセルをすべて変更前の値に戻し、
パッチが追加した武将を削除し、削除した武将を元の位置に戻します。ほかのパッチも同じセルを
変えていて、その値を残したいときは --keep で指定します。
   korivan-table revert 改造1.csv
   korivan-table revert --keep 改造2.csv 改造1.csv
以前の版の diff が書いた CSV は、これまでどおり import で読み込めます。
詳しくは korivan-table --help で表示されます。

同梱のファイル
korivan.exe、korivan-table.exe と、その実行に必要な Qt と MinGW のランタイム
(*.dll、platforms、styles)、ライセンス文書 (licenses)。taiki.kvx は同梱していません。

ライセンス
KORIVAN は MIT ライセンス、Qt は LGPL-3.0、MinGW のランタイムは GPL-3.0 と GCC Runtime Library Exception ほかです。全文とソースの入手先は licenses フォルダにあります。
TEXT
# The licence texts as scripts/collect-licenses.py took them from their sources, and the
# project's own.
mkdir "$staging/licenses"
(cd "$root/licenses" && find . -type f) | while read -r file; do
    mkdir -p "$(dirname "$staging/licenses/$file")"
    windows_text <"$root/licenses/$file" >"$staging/licenses/$file"
done
windows_text <"$root/LICENSE" >"$staging/licenses/KORIVAN.txt"
# The names are stored as UTF-8 and marked so, which Windows' own zip folders read.
(cd "$staging" && LC_ALL=C.UTF-8 cmake -E tar cf "$zip" --format=zip -- *)
echo "$zip:"
(cd "$staging" && find . -type f | sed 's|^\./|    |' | sort)
packed=$(seconds)

echo "== tests under Wine"
# The emulator makes the Wine prefix on first use; made here, its time is seen on its own.
"$root/scripts/wine-run.sh" --wineprefix="$build/wine" -- cmd /c exit 0 >/dev/null 2>&1 || true
wine_ready=$(seconds)
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
WINEPREFIX=$build/wine wineserver -w 2>/dev/null || true
tested=$(seconds)

echo "== Windows part: build $((built - started)) s, package $((packed - built)) s," \
    "Wine prefix $((wine_ready - packed)) s, tests $((tested - wine_ready)) s," \
    "in all $((tested - started)) s"
