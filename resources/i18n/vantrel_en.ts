<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于Vantrel</source>
        <translation>About Vantrel</translation>
    </message>
    <message>
        <source>Vantrel，V2.0 版</source>
        <translation>Vantrel, version 2.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAdvanceSetDescDlg</name>
    <message>
        <source>设置前后缀，可以在图片本来的文件名前后加上指定的字符</source>
        <translation>A prefix and a suffix add the given text before and after a picture&apos;s own file name.</translation>
    </message>
    <message>
        <source>如：图片本来的文件名为：风景.jpg，前缀为空，后缀为_vt</source>
        <translation>E.g. a picture&apos;s file name is view.jpg, the prefix is empty and the suffix is _vt:</translation>
    </message>
    <message>
        <source>则最后图片名将变为：风景_vt.jpg</source>
        <translation>then the picture is saved as view_vt.jpg.</translation>
    </message>
    <message>
        <source>如果前缀为pic_，后缀为_vt</source>
        <translation>With the prefix pic_ and the suffix _vt,</translation>
    </message>
    <message>
        <source>则最后的图片名将变为：pic_风景_vt.jpg</source>
        <translation>the picture is saved as pic_view_vt.jpg.</translation>
    </message>
    <message>
        <source>相册名那里的前后缀一样</source>
        <translation>An album name&apos;s prefix and suffix work the same way.</translation>
    </message>
    <message>
        <source>同时，支持转义字符，当前后缀中含义有转义字符时，程序会将转义字符</source>
        <translation>Escape codes are also understood: where a prefix or suffix holds one, the program</translation>
    </message>
    <message>
        <source>转换为转义字符所表示的字符串</source>
        <translation>replaces it with the text it stands for.</translation>
    </message>
    <message>
        <source>转义字符如下(问号为英文中的问号，相册名的转义字符只支持?1,?3,?9):</source>
        <translation>The escape codes (an ASCII question mark; album names take only ?1, ?3, ?9):</translation>
    </message>
    <message>
        <source>?1:相册名称</source>
        <translation>?1: album name</translation>
    </message>
    <message>
        <source>?2:图片在相册中的序号</source>
        <translation>?2: the picture&apos;s number in its album</translation>
    </message>
    <message>
        <source>前后缀说明</source>
        <translation>About prefixes</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAdvanceSetDlg</name>
    <message>
        <source>高级设置</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>随机字符串</source>
        <translation>Random text</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>被替换的字符串</source>
        <translation>Text to replace</translation>
    </message>
    <message>
        <source>前后缀说明</source>
        <translation>About prefixes</translation>
    </message>
    <message>
        <source>文件名前缀太长</source>
        <translation>The file name prefix is too long</translation>
    </message>
    <message>
        <source>文件名后缀太长</source>
        <translation>The file name suffix is too long</translation>
    </message>
    <message>
        <source>替换字符串太长</source>
        <translation>The replacement text is too long</translation>
    </message>
</context>
<context>
    <name>CCatalogDlg</name>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查找贴吧</source>
        <translation>Find a Bar</translation>
    </message>
    <message>
        <source>贴吧分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>子分类</source>
        <translation>Subcategory</translation>
    </message>
    <message>
        <source>当前第</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>贴吧</source>
        <translation>Bar</translation>
    </message>
    <message>
        <source>共【%1】页</source>
        <translation>of [%1]</translation>
    </message>
    <message>
        <source>无法连接站点</source>
        <translation>Cannot reach the site</translation>
    </message>
    <message>
        <source>请选择贴吧</source>
        <translation>Choose a bar</translation>
    </message>
    <message>
        <source>页</source>
        <comment>after the page number; English has nothing there, a zero-width space</comment>
        <translation>​</translation>
    </message>
</context>
<context>
    <name>CDownloadQueueView</name>
    <message>
        <source>下载队列</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>开始下载</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>下载任务列表</source>
        <translation>Download tasks</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>重试失败的图片</source>
        <translation>Retry failed pictures</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>下载中</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>暂停....</source>
        <translation>Pausing....</translation>
    </message>
    <message>
        <source>取消....</source>
        <translation>Cancelling....</translation>
    </message>
    <message>
        <source>未下载 %1</source>
        <translation>%1 waiting</translation>
    </message>
    <message>
        <source>失败 %1</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>下载中 %1</source>
        <translation>%1 downloading</translation>
    </message>
    <message>
        <source>列表中还有 %1 张图片没有下载完成（%2），清空后它们将从列表中移除。
确定要清空列表吗？</source>
        <translation>%1 pictures in the list are not downloaded yet (%2); clearing removes them from the list.
Clear the list?</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>这张图片还没有保存的文件</source>
        <translation>This picture has no saved file yet</translation>
    </message>
</context>
<context>
    <name>CDownloadView</name>
    <message>
        <source>贴吧名称</source>
        <translation>Bar name</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>搜索相册</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>一键下载</source>
        <translation>One-key</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>当前第</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>All</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>相册列表</source>
        <translation>Album list</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>相册标识</source>
        <translation>Album ID</translation>
    </message>
    <message>
        <source>相片数</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>贴吧</source>
        <translation>Bar</translation>
    </message>
    <message>
        <source>贴吧名称中的字符“%1”（U+%2）无法发送给站点，请去掉它。</source>
        <translation>The character “%1” (U+%2) in the bar name cannot be sent to the site; remove it.</translation>
    </message>
    <message>
        <source>开始读取数据</source>
        <translation>Reading data</translation>
    </message>
    <message>
        <source>无法读取相册页</source>
        <translation>Cannot read the album page</translation>
    </message>
    <message>
        <source>该贴吧没有相册</source>
        <translation>This bar has no albums</translation>
    </message>
    <message>
        <source>添加完成，开始下载</source>
        <translation>Added; downloading</translation>
    </message>
    <message>
        <source>无法连接站点</source>
        <translation>Cannot reach the site</translation>
    </message>
    <message>
        <source>添加[%1]到下载任务队列</source>
        <translation>Added [%1] to the queue</translation>
    </message>
    <message>
        <source>共%1个相册 【%2】页</source>
        <translation>%1 albums, [%2] pages</translation>
    </message>
    <message>
        <source>页</source>
        <comment>after the page number; English has nothing there, a zero-width space</comment>
        <translation>​</translation>
    </message>
</context>
<context>
    <name>CGrayDialogEx</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入一个介于 %1 和 %2 之间的整数。</source>
        <translation>Enter a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>请输入一个整数。</source>
        <translation>Enter a whole number.</translation>
    </message>
</context>
<context>
    <name>CImageDlg</name>
    <message>
        <source>图片预览</source>
        <translation>Picture preview</translation>
    </message>
    <message>
        <source>尺寸:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>查看大图</source>
        <translation>Full size</translation>
    </message>
    <message>
        <source>设为壁纸</source>
        <translation>Wallpaper</translation>
    </message>
    <message>
        <source>定位此图</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>复制网址</source>
        <translation>Copy URL</translation>
    </message>
    <message>
        <source>尺寸:%1x%2</source>
        <translation>Size: %1x%2</translation>
    </message>
    <message>
        <source>无法打开图片：没有可以打开它的程序</source>
        <translation>Cannot open the picture: no program opens it</translation>
    </message>
    <message>
        <source>无法定位图片：没有可以显示它的文件管理器</source>
        <translation>Cannot locate the picture: no file manager shows it</translation>
    </message>
</context>
<context>
    <name>CImageTreeCtrl</name>
    <message>
        <source>No.【%1/%2】正在显示【%1.%3】</source>
        <translation>No. [%1/%2] showing [%1.%3]</translation>
    </message>
    <message>
        <source>【%1/%2】个图片</source>
        <translation>[%1/%2] pictures</translation>
    </message>
</context>
<context>
    <name>COneKeyParamDlg</name>
    <message>
        <source>一键下载</source>
        <translation>One-key</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
</context>
<context>
    <name>COtherSetDlg</name>
    <message>
        <source>启动时恢复下载队列</source>
        <translation>Restore the queue at start</translation>
    </message>
    <message>
        <source>跳过已下载过的图片</source>
        <translation>Skip pictures fetched before</translation>
    </message>
    <message>
        <source>清空列表前确认未完成的下载</source>
        <translation>Confirm unfinished downloads before clearing</translation>
    </message>
    <message>
        <source>启动时继续未完成的下载</source>
        <translation>Resume unfinished downloads at start</translation>
    </message>
    <message>
        <source>跟随下载</source>
        <translation>Follow downloads</translation>
    </message>
    <message>
        <source>保存相册信息</source>
        <translation>Save album records</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other Settings</translation>
    </message>
    <message>
        <source>下载队列</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>网络设置</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>失败重试次数(0-%1)</source>
        <translation>Retries (0-%1)</translation>
    </message>
    <message>
        <source>每秒请求数(0为不限)</source>
        <translation>Requests/s (0: no limit)</translation>
    </message>
    <message>
        <source>总速度KB/s(0为不限)</source>
        <translation>Total KB/s (0: no limit)</translation>
    </message>
    <message>
        <source>队列页面</source>
        <translation>Queue page</translation>
    </message>
</context>
<context>
    <name>CSetBasicDlg</name>
    <message>
        <source>基本设置</source>
        <translation>Basic Settings</translation>
    </message>
    <message>
        <source>显示方式</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>缩略图方式</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>列表方式</source>
        <translation>List</translation>
    </message>
    <message>
        <source>下载参数设置</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>线程数(1-15)</source>
        <translation>Threads (1-15)</translation>
    </message>
    <message>
        <source>超时(s,&gt;=10)</source>
        <translation>Time-out (s, ≥10)</translation>
    </message>
    <message>
        <source>下载路径</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>选择路径</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>下载路径不是文件夹：
%1</source>
        <translation>The download folder is not a folder:
%1</translation>
    </message>
    <message>
        <source>无法创建下载路径：
%1</source>
        <translation>Cannot create the download folder:
%1</translation>
    </message>
    <message>
        <source>下载路径不能写入文件：
%1</source>
        <translation>Files cannot be written in the download folder:
%1</translation>
    </message>
</context>
<context>
    <name>CVantrelDlg</name>
    <message>
        <source>下载暂停</source>
        <translation>Download paused</translation>
    </message>
    <message>
        <source>下载取消</source>
        <translation>Download cancelled</translation>
    </message>
    <message>
        <source>下载完毕</source>
        <translation>Download finished</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>下载操作(&amp;D)</source>
        <translation>&amp;Download</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>选项设置(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>基本设置</source>
        <translation>Basic Settings</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other Settings</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于Vantrel(&amp;A)...</source>
        <translation>&amp;About Vantrel...</translation>
    </message>
    <message>
        <source>运行日志(&amp;L)</source>
        <translation>Run &amp;Log</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>贴吧</source>
        <translation>Bar</translation>
    </message>
    <message>
        <source>下载队列</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>：完成 %1，跳过 %2，失败 %3</source>
        <translation>: %1 done, %2 skipped, %3 failed</translation>
    </message>
    <message>
        <source>下载记录数据库已损坏，已改名保存为：
%1
并新建了一个空的数据库。</source>
        <translation>The download records database was damaged and was kept under the name:
%1
A new, empty database was made.</translation>
    </message>
    <message>
        <source>另一个 Vantrel 正在使用该数据库</source>
        <translation>another Vantrel is using the database</translation>
    </message>
    <message>
        <source>数据库由更新版本的 Vantrel 创建，本版本不改动它</source>
        <translation>the database was made by a newer Vantrel, which this version leaves alone</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>数据库文件或其文件夹不可写</source>
        <translation>the database file or its folder cannot be written</translation>
    </message>
    <message>
        <source>数据库被其他程序锁定</source>
        <translation>another program has locked the database</translation>
    </message>
    <message>
        <source>读写磁盘出错</source>
        <translation>the disk could not be read or written</translation>
    </message>
    <message>
        <source>数据库无法打开</source>
        <translation>the database cannot be opened</translation>
    </message>
    <message>
        <source>下载队列和下载记录未保存：</source>
        <translation>Queue and download records not kept: </translation>
    </message>
    <message>
        <source>下载队列和下载记录未能保存：%1。
数据库：%2
下载的图片不会记入下载记录，队列在下次启动时也不会恢复。</source>
        <translation>The queue and the download records cannot be kept: %1.
Database: %2
Pictures downloaded are not recorded, and the queue will not be restored at the next start.</translation>
    </message>
    <message>
        <source>无法创建运行日志：</source>
        <translation>Cannot create the run log: </translation>
    </message>
    <message>
        <source>无法打开运行日志：没有可以打开它的程序</source>
        <translation>Cannot open the run log: no program opens it</translation>
    </message>
    <message>
        <source>站点已恢复连接，继续下载</source>
        <translation>Site reachable again; downloading</translation>
    </message>
    <message>
        <source>站点无法连接，已暂停</source>
        <translation>Site unreachable; paused</translation>
    </message>
    <message>
        <source>正在下载 [%1][%2KB][%3]</source>
        <translation>Downloading [%1][%2KB][%3]</translation>
    </message>
    <message>
        <source>正在下载图:%1</source>
        <translation>Downloading picture %1</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>连接超时</source>
        <translation>connection timed out</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>无法到达主机</source>
        <translation>host unreachable</translation>
    </message>
    <message>
        <source>找不到主机</source>
        <translation>host not found</translation>
    </message>
    <message>
        <source>连接中断</source>
        <translation>connection broken</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>服务器返回 %1</source>
        <translation>server returned %1</translation>
    </message>
    <message>
        <source>证书无效</source>
        <translation>invalid certificate</translation>
    </message>
    <message>
        <source>代理出错</source>
        <translation>proxy error</translation>
    </message>
    <message>
        <source>不是图片</source>
        <translation>not a picture</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>地址无效</source>
        <translation>invalid address</translation>
    </message>
    <message>
        <source>重定向过多</source>
        <translation>too many redirects</translation>
    </message>
    <message>
        <source>内容无法解码</source>
        <translation>content cannot be decoded</translation>
    </message>
    <message>
        <source>服务器应答无法识别</source>
        <translation>the server&apos;s answer cannot be read</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>download failed</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
</context>
<context>
    <name>MakeThumbnail</name>
    <message numerus="yes">
        <source>%n张</source>
        <translation>
            <numerusform>%n pic</numerusform>
            <numerusform>%n pics</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QueueDesktopReport</name>
    <message>
        <source>下载结束</source>
        <translation>Download ended</translation>
    </message>
    <message>
        <source>完成 %1 张，跳过 %2 张，失败 %3 张</source>
        <translation>%1 fetched, %2 skipped, %3 failed</translation>
    </message>
    <message>
        <source>贴吧：</source>
        <translation>Bars: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>QueueTableModel</name>
    <message>
        <source>相册</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>任务</source>
        <translation>Task</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>目标文件</source>
        <translation>Target file</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>重试 %1/%2</source>
        <translation>Retry %1/%2</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>RunLog</name>
    <message>
        <source>  失败 [%1] %2  %3  %4
</source>
        <translation>  failed [%1] %2  %3  %4
</translation>
    </message>
    <message>
        <source>  另有 %1 张失败的图片未列出
</source>
        <translation>  %1 more failed pictures not listed
</translation>
    </message>
</context>
<context>
    <name>SettingsFileNotice</name>
    <message>
        <source>无法读取设置文件“%1”：%2。
为免覆盖这个文件，本次运行不保存设置。</source>
        <translation>Cannot read the settings file “%1”: %2.
So as not to overwrite it, settings are not saved in this run.</translation>
    </message>
    <message>
        <source>无法保存设置文件“%1”：%2。
本次运行中更改的设置将不会保留。</source>
        <translation>Cannot save the settings file “%1”: %2.
Settings changed in this run will not be kept.</translation>
    </message>
</context>
<context>
    <name>SiteAddressFields</name>
    <message>
        <source>地址不能为空。</source>
        <translation>The address cannot be empty.</translation>
    </message>
    <message>
        <source>地址中不能有空格或控制字符。</source>
        <translation>The address cannot hold blanks or control characters.</translation>
    </message>
    <message>
        <source>地址须以 http:// 或 https:// 开头。</source>
        <translation>The address must begin with http:// or https://.</translation>
    </message>
    <message>
        <source>代理地址须以 http://、socks5:// 或 socks5h:// 开头。</source>
        <translation>The proxy address must begin with http://, socks5:// or socks5h://.</translation>
    </message>
    <message>
        <source>主机名无效：只能是域名、IPv4 地址或方括号中的 IPv6 地址。</source>
        <translation>Invalid host name: only a domain name, an IPv4 address or an IPv6 address in brackets.</translation>
    </message>
    <message>
        <source>端口须是 1 到 65535 之间的整数。</source>
        <translation>The port must be a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>地址只能包含协议、主机名和端口，不能带路径。</source>
        <translation>The address holds only a scheme, a host name and a port, no path.</translation>
    </message>
    <message>
        <source>网站地址中不能带用户名和密码。</source>
        <translation>A site address cannot hold a user name and password.</translation>
    </message>
    <message>
        <source>代理的用户名和密码不会保存：请用 http_proxy 等环境变量给出。</source>
        <translation>A proxy&apos;s user name and password are not kept: give them in the http_proxy variable.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>代理服务器：</source>
        <translation>Proxy: </translation>
    </message>
    <message>
        <source>找不到证书文件，或无法读取：
%1</source>
        <translation>The certificate file is missing or cannot be read:
%1</translation>
    </message>
    <message>
        <source>不填则按 http_proxy 等环境变量</source>
        <translation>Empty: as http_proxy and the like say</translation>
    </message>
    <message>
        <source>PEM 文件，不填则只信任系统的证书</source>
        <translation>A PEM file; empty: the system&apos;s certificates only</translation>
    </message>
    <message>
        <source>复用连接</source>
        <translation>Reuse connections</translation>
    </message>
    <message>
        <source>勾选：每个下载线程与主机保持连接；不勾选：每张图片一个新连接；
半选：https:// 地址复用，http:// 地址不复用</source>
        <translation>Ticked: each download thread keeps its connection to the host; unticked: a new connection for each picture;
partly ticked: https:// addresses reuse, http:// addresses do not</translation>
    </message>
    <message>
        <source>论坛地址</source>
        <translation>Forum address</translation>
    </message>
    <message>
        <source>图片服务器地址</source>
        <translation>Image server</translation>
    </message>
    <message>
        <source>代理服务器</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>额外信任的证书</source>
        <translation>Extra certificate</translation>
    </message>
</context>
<context>
    <name>SkinnedMessageBox</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
</TS>
