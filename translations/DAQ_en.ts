<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutUs</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>多通道温度数据采集系统</source>
        <translation>Multi-channel Temperature Data Acquisition System</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Copyright © Quelmar 仪器有限公司 保留所有权利。</source>
        <translation>Copyright © Quelmar Instruments Co., Ltd. All rights reserved.</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for Updates</translation>
    </message>
</context>
<context>
    <name>AcquisitionDevice</name>
    <message>
        <source>设备管理</source>
        <translation>Device Management</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Device List</translation>
    </message>
    <message>
        <source>采集设备设置</source>
        <translation>Acquisition Device Settings</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial No.:</translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan Interval:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>采集速率：</source>
        <translation>Acquisition Rate:</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Communication:</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Device Name:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud Rate:</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP Address:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>设备测试成功！</source>
        <translation>Device test succeeded!</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>连接状态</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>扫描间隔</source>
        <translation>Scan Interval</translation>
    </message>
    <message>
        <source>采集速率</source>
        <translation>Acquisition Rate</translation>
    </message>
    <message>
        <source>通讯类型</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>通讯参数1</source>
        <translation>Parameter 1</translation>
    </message>
    <message>
        <source>通讯参数2</source>
        <translation>Parameter 2</translation>
    </message>
    <message>
        <source>当前型号不支持！</source>
        <translation>This model is not supported!</translation>
    </message>
    <message>
        <source>请先输入序列号！</source>
        <translation>Please enter the serial number first!</translation>
    </message>
    <message>
        <source>序列号格式错误！</source>
        <translation>Invalid serial number!</translation>
    </message>
    <message>
        <source>采集间隔最小需要设置为：</source>
        <translation>The scan interval must be at least: </translation>
    </message>
    <message>
        <source>数据保存成功！</source>
        <translation>Data saved successfully!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Failed to save data!</translation>
    </message>
    <message>
        <source>请先选择需要删除的文件！</source>
        <translation>Please select the entry to delete first!</translation>
    </message>
    <message>
        <source>：是否删除?</source>
        <translation>: delete?</translation>
    </message>
    <message>
        <source>删除数据失败！</source>
        <translation>Failed to delete data!</translation>
    </message>
    <message>
        <source>连接信息错误！</source>
        <translation>Connection information error!</translation>
    </message>
    <message>
        <source>通道信息获取中，请稍等...</source>
        <translation>Reading channel information, please wait...</translation>
    </message>
    <message>
        <source>通道数不匹配！</source>
        <translation>Channel count mismatch!</translation>
    </message>
    <message>
        <source>选择或输入串口设备路径</source>
        <translation>Choose or type the serial device path</translation>
    </message>
    <message>
        <source>扫描间隔错误：请输入大于0且不超过%1的秒数。</source>
        <translation>Invalid scan interval: enter a number of seconds above 0 and at most %1.</translation>
    </message>
</context>
<context>
    <name>AcquisitionSet</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>当前型号不支持！</source>
        <translation>This model is not supported!</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>参数获取中，请稍等...</source>
        <translation>Reading settings, please wait...</translation>
    </message>
    <message>
        <source>设备断开中，请稍等...</source>
        <translation>Disconnecting, please wait...</translation>
    </message>
    <message>
        <source>请先连接设备！</source>
        <translation>Please connect the device first!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>请先关闭设备！</source>
        <translation>Please disconnect the device first!</translation>
    </message>
    <message>
        <source>测试中，请稍等...</source>
        <translation>Searching, please wait...</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>测试成功。</source>
        <translation>Baud rate found.</translation>
    </message>
    <message>
        <source>未知：%1</source>
        <translation>Unknown: %1</translation>
    </message>
    <message>
        <source>选择或输入串口设备路径</source>
        <translation>Choose or type the serial device path</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>连接信息错误！</source>
        <translation>Connection information error!</translation>
    </message>
</context>
<context>
    <name>AcquisitionSetClass</name>
    <message>
        <source>采集器设置</source>
        <translation>Collector Settings</translation>
    </message>
    <message>
        <source>设备连接</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud Rate:</translation>
    </message>
    <message>
        <source>波特率测试</source>
        <translation>Find Baud Rate</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP Address:</translation>
    </message>
    <message>
        <source>192.168.1.150</source>
        <translation>192.168.1.150</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>5000</source>
        <translation>5000</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial No.:</translation>
    </message>
    <message>
        <source>硬件版本：</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>模块地址：</source>
        <translation>Module address:</translation>
    </message>
    <message>
        <source>串口波特率：</source>
        <translation>Serial baud rate:</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>255.255.255.0</source>
        <translation>255.255.255.0</translation>
    </message>
    <message>
        <source>端口地址：</source>
        <translation>TCP port:</translation>
    </message>
    <message>
        <source>滤波次数：</source>
        <translation>Filter count:</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Write</translation>
    </message>
</context>
<context>
    <name>AcquisitionTemp</name>
    <message>
        <source>通道确认</source>
        <translation>Channel Confirmation</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BusyDialog</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>Nurab</source>
        <translation>Nurab</translation>
    </message>
    <message>
        <source>Nurab-R</source>
        <translation>Nurab-R</translation>
    </message>
    <message>
        <source>Velko</source>
        <translation>Velko</translation>
    </message>
    <message>
        <source>Velko-R</source>
        <translation>Velko-R</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>OV Ilvane</source>
        <translation>OV Ilvane</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>通道序号</source>
        <translation>Channel No.</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>校准标准</source>
        <translation>Reference Values</translation>
    </message>
    <message>
        <source>校准数据</source>
        <translation>Calibration Data</translation>
    </message>
    <message>
        <source>查看项目</source>
        <translation>View Project</translation>
    </message>
    <message>
        <source>重新计算</source>
        <translation>Recalculate</translation>
    </message>
    <message>
        <source>删除项目</source>
        <translation>Delete Project</translation>
    </message>
    <message>
        <source>继续校准</source>
        <translation>Continue Calibration</translation>
    </message>
    <message>
        <source>Ini导出</source>
        <translation>Export INI</translation>
    </message>
    <message>
        <source>当前标准无需设置通信信息!</source>
        <translation>The current reference needs no communication settings!</translation>
    </message>
    <message>
        <source>温场未连接!</source>
        <translation>The temperature source is not connected!</translation>
    </message>
    <message>
        <source>标准未连接!</source>
        <translation>The reference is not connected!</translation>
    </message>
    <message>
        <source>当前温场不支持标准手动采集!</source>
        <translation>A temperature source cannot be used with typed reference values!</translation>
    </message>
    <message>
        <source>未选择采集器!</source>
        <translation>No collector selected!</translation>
    </message>
    <message>
        <source>项目信息异常!</source>
        <translation>Invalid project information!</translation>
    </message>
    <message>
        <source>选择的采集器未连接!</source>
        <translation>The selected collector is not connected!</translation>
    </message>
    <message>
        <source>项目列表</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>数据缺失</source>
        <translation>Data missing</translation>
    </message>
    <message>
        <source>数据库保存数据失败！</source>
        <translation>Failed to save the data to the database!</translation>
    </message>
    <message>
        <source>请先选择需要删除的项目!</source>
        <translation>Please select the project to delete first!</translation>
    </message>
    <message>
        <source>删除数据失败!</source>
        <translation>Failed to delete the data!</translation>
    </message>
    <message>
        <source>请先选择需要导出的通道!</source>
        <translation>Please select the channels to export first!</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>数据导出成功！</source>
        <translation>Data exported!</translation>
    </message>
    <message>
        <source>同名校准项目已存在，请稍后再试!</source>
        <translation>A calibration project of this time already exists; please try again in a moment!</translation>
    </message>
</context>
<context>
    <name>CalibrationChannel</name>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>不支持的采集器型号：%1</source>
        <translation>Unsupported collector model: %1</translation>
    </message>
    <message>
        <source>参数获取中，请稍等...</source>
        <translation>Reading settings, please wait...</translation>
    </message>
    <message>
        <source>数据缺失</source>
        <translation>Data missing</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Deselect All</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select channels first!</translation>
    </message>
    <message>
        <source>稳定延时未设置！</source>
        <translation>The stability delay is not set!</translation>
    </message>
    <message>
        <source>校准温度未设置！</source>
        <translation>No calibration temperature is set!</translation>
    </message>
    <message>
        <source>校准温度格式错误：%1</source>
        <translation>Invalid calibration temperature: %1</translation>
    </message>
    <message>
        <source>稳定延时格式错误：%1</source>
        <translation>Invalid stability delay: %1</translation>
    </message>
    <message>
        <source>型号:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>通信方式:</source>
        <translation>Link:</translation>
    </message>
    <message>
        <source>采集器</source>
        <translation>Collector</translation>
    </message>
    <message>
        <source>序列号:</source>
        <translation>Serial No.:</translation>
    </message>
    <message>
        <source>采集速率:</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>温场</source>
        <translation>Temperature Source</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>校准需求</source>
        <translation>Calibration Requirements</translation>
    </message>
    <message>
        <source>只支持热敏电阻 R(T)/T(R)、铂电阻 CVD/ITS90 校准</source>
        <translation>Only thermistor R(T)/T(R) and platinum CVD/ITS90 channels can be calibrated</translation>
    </message>
    <message>
        <source>R(T)/T(R)校准不能少于4个温度点</source>
        <translation>R(T)/T(R) calibration needs at least 4 temperature points</translation>
    </message>
    <message>
        <source>CVD校准不能少于3个温度点</source>
        <translation>CVD calibration needs at least 3 temperature points</translation>
    </message>
    <message>
        <source>ITS90校准必须为3个或5个温度点，3个温度点为1个0℃、2个正温/2个负温，</source>
        <translation>ITS90 calibration needs 3 or 5 temperature points: 3 points are one at 0℃ and two above/two below 0℃; </translation>
    </message>
    <message>
        <source>5个温度点为1个0℃、2个正温、2个负温</source>
        <translation>5 points are one at 0℃, two above and two below 0℃</translation>
    </message>
    <message>
        <source>设备通信中，请稍等！</source>
        <translation>Talking to the device, please wait!</translation>
    </message>
</context>
<context>
    <name>CalibrationChannelClass</name>
    <message>
        <source>通道校准</source>
        <translation>Channel Calibration</translation>
    </message>
    <message>
        <source>通道信息</source>
        <translation>Channel Information</translation>
    </message>
    <message>
        <source>校准参数</source>
        <translation>Calibration Settings</translation>
    </message>
    <message>
        <source>温度点：</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>1：</source>
        <translation>1:</translation>
    </message>
    <message>
        <source>2：</source>
        <translation>2:</translation>
    </message>
    <message>
        <source>3：</source>
        <translation>3:</translation>
    </message>
    <message>
        <source>4：</source>
        <translation>4:</translation>
    </message>
    <message>
        <source>5：</source>
        <translation>5:</translation>
    </message>
    <message>
        <source>6：</source>
        <translation>6:</translation>
    </message>
    <message>
        <source>7：</source>
        <translation>7:</translation>
    </message>
    <message>
        <source>8：</source>
        <translation>8:</translation>
    </message>
    <message>
        <source>9：</source>
        <translation>9:</translation>
    </message>
    <message>
        <source>稳定延迟：</source>
        <translation>Stability delay:</translation>
    </message>
    <message>
        <source>校准信息</source>
        <translation>Calibration Information</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>CalibrationClass</name>
    <message>
        <source>Calibration</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>校准设置</source>
        <translation>Calibration Settings</translation>
    </message>
    <message>
        <source>采集设备：</source>
        <translation>Collector:</translation>
    </message>
    <message>
        <source>温场：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>通信设置</source>
        <translation>Link Setup</translation>
    </message>
    <message>
        <source>标准：</source>
        <translation>Reference:</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>校准记录</source>
        <translation>Calibration Records</translation>
    </message>
    <message>
        <source>项目列表</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>校准数据</source>
        <translation>Calibration Data</translation>
    </message>
</context>
<context>
    <name>CalibrationLinkTest</name>
    <message>
        <source>测试成功！</source>
        <translation>Test succeeded!</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Device connection failed!</translation>
    </message>
</context>
<context>
    <name>CalibrationRun</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>校准进行中，不能重新设置！</source>
        <translation>A calibration is running; it cannot be set up again!</translation>
    </message>
    <message>
        <source>不支持的采集器型号：%1</source>
        <translation>Unsupported collector model: %1</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select channels first!</translation>
    </message>
    <message>
        <source>温场设备的驱动尚未提供，无法校准！</source>
        <translation>The driver of the temperature source is not available yet; no calibration is possible!</translation>
    </message>
    <message>
        <source>标准设备的驱动尚未提供，无法校准！</source>
        <translation>The driver of the reference is not available yet; no calibration is possible!</translation>
    </message>
    <message>
        <source>当前温场不支持标准手动采集!</source>
        <translation>A temperature source cannot be used with typed reference values!</translation>
    </message>
    <message>
        <source>校准温度格式错误：%1</source>
        <translation>Invalid calibration temperature: %1</translation>
    </message>
    <message>
        <source>校准温度点数大于设置温度点数，请退出重新设置!</source>
        <translation>The project already has as many points as set points; please close and set again!</translation>
    </message>
    <message>
        <source>设置扫描信息失败！</source>
        <translation>Failed to set up the scan!</translation>
    </message>
    <message>
        <source>温场设备连接失败!</source>
        <translation>Temperature source connection failed!</translation>
    </message>
    <message>
        <source>温场设备设置失败!</source>
        <translation>Temperature source set-up failed!</translation>
    </message>
    <message>
        <source>标准设备连接失败!</source>
        <translation>Reference connection failed!</translation>
    </message>
    <message>
        <source>标准设备设置失败!</source>
        <translation>Reference set-up failed!</translation>
    </message>
    <message>
        <source>标准获取温度失败!</source>
        <translation>Failed to read the reference temperature!</translation>
    </message>
    <message>
        <source>采集器数据获取失败!</source>
        <translation>Failed to read the collector!</translation>
    </message>
    <message>
        <source>校准系数写入采集器失败，通道：%1</source>
        <translation>Failed to write the coefficients into the collector, channels: %1</translation>
    </message>
    <message>
        <source>： 校准系数已写入采集器！</source>
        <translation>: Coefficients written into the collector!</translation>
    </message>
    <message>
        <source>校准结束退出!</source>
        <translation>Calibration ended!</translation>
    </message>
    <message>
        <source>： 设备连接中...</source>
        <translation>: Connecting the devices...</translation>
    </message>
    <message>
        <source>： 设备连接成功！</source>
        <translation>: Devices connected!</translation>
    </message>
    <message>
        <source>： 数据采集成功！</source>
        <translation>: Point taken!</translation>
    </message>
    <message>
        <source>设置温场温度失败！</source>
        <translation>The temperature source did not accept the set point!</translation>
    </message>
    <message>
        <source>获取温场稳定失败！</source>
        <translation>Failed to query the stability of the temperature source!</translation>
    </message>
    <message>
        <source>： 温场温度设置成功：</source>
        <translation>: Set point accepted: </translation>
    </message>
    <message>
        <source>： 温场稳定等待中...</source>
        <translation>: Waiting for the source to be stable...</translation>
    </message>
    <message>
        <source>： 温场稳定延迟等待中 </source>
        <translation>: Stability delay </translation>
    </message>
    <message>
        <source>分钟</source>
        <translation> min</translation>
    </message>
    <message>
        <source>： 温场已稳定</source>
        <translation>: Source stable</translation>
    </message>
    <message>
        <source>设备打开成功！</source>
        <translation>Devices opened!</translation>
    </message>
    <message>
        <source>设备打开失败！</source>
        <translation>Failed to open the devices!</translation>
    </message>
    <message>
        <source>数据异常!</source>
        <translation>Invalid data!</translation>
    </message>
    <message>
        <source>： 开始采集温度点 </source>
        <translation>: Taking point </translation>
    </message>
    <message>
        <source>设备断开成功！</source>
        <translation>Device disconnected!</translation>
    </message>
    <message>
        <source>数据库保存数据失败！</source>
        <translation>Failed to save the data to the database!</translation>
    </message>
    <message>
        <source>： 校准数据保存成功！</source>
        <translation>: Calibration data saved!</translation>
    </message>
    <message>
        <source>： 校准系数已写入采集器，通道：%1</source>
        <translation>: Coefficients written into the collector, channels: %1</translation>
    </message>
    <message>
        <source>： 校准系数保存成功！</source>
        <translation>: Calibration coefficients saved!</translation>
    </message>
</context>
<context>
    <name>CalibrationScan</name>
    <message>
        <source>IP地址：</source>
        <translation>IP Address:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Device Name:</translation>
    </message>
    <message>
        <source>空：</source>
        <translation>Empty:</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud Rate:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前模式无需测试！</source>
        <translation>This link needs no test!</translation>
    </message>
    <message>
        <source>该设备的驱动尚未提供，无法测试！</source>
        <translation>The driver of this device is not available yet; it cannot be tested!</translation>
    </message>
    <message>
        <source>设备测试中，请稍等！</source>
        <translation>Testing the device, please wait!</translation>
    </message>
</context>
<context>
    <name>CalibrationScanClass</name>
    <message>
        <source>通信设置</source>
        <translation>Communication Settings</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Communication:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud Rate:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CalibrationWork</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>重采</source>
        <translation>Retake</translation>
    </message>
    <message>
        <source>温度点</source>
        <translation>Set Point</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>Acquisition Time</translation>
    </message>
    <message>
        <source>标准器</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>当前为自动模式，此按钮不可用!</source>
        <translation>This button is not available in automatic mode!</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>请输入标准温度：</source>
        <translation>Reference temperature:</translation>
    </message>
    <message>
        <source>正在校准中，不能退出!</source>
        <translation>Calibration in progress, cannot exit!</translation>
    </message>
    <message>
        <source>温度点%1</source>
        <translation>Point %1</translation>
    </message>
</context>
<context>
    <name>CalibrationWorkClass</name>
    <message>
        <source>校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>实时数据</source>
        <translation>Live Data</translation>
    </message>
    <message>
        <source>校准温度点</source>
        <translation>Set Points</translation>
    </message>
    <message>
        <source>操作台</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>温度点1</source>
        <translation>Point 1</translation>
    </message>
    <message>
        <source>温度点2</source>
        <translation>Point 2</translation>
    </message>
    <message>
        <source>温度点3</source>
        <translation>Point 3</translation>
    </message>
    <message>
        <source>温度点4</source>
        <translation>Point 4</translation>
    </message>
    <message>
        <source>温度点5</source>
        <translation>Point 5</translation>
    </message>
    <message>
        <source>温度点6</source>
        <translation>Point 6</translation>
    </message>
    <message>
        <source>温度点7</source>
        <translation>Point 7</translation>
    </message>
    <message>
        <source>温度点8</source>
        <translation>Point 8</translation>
    </message>
    <message>
        <source>温度点9</source>
        <translation>Point 9</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>ChannelConfigAdd</name>
    <message>
        <source>通道信息</source>
        <translation>Channel Information</translation>
    </message>
    <message>
        <source>通道配置</source>
        <translation>Channel Configuration</translation>
    </message>
    <message>
        <source>通道个数：</source>
        <translation>Channels: </translation>
    </message>
    <message>
        <source>通道设置</source>
        <translation>Set Channels</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Coefficients</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation>Batch Settings</translation>
    </message>
    <message>
        <source>参数记录</source>
        <translation>Channel Data Sets</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select channels first!</translation>
    </message>
    <message>
        <source>未检测到需要设置的通道！</source>
        <translation>There are no channels to set!</translation>
    </message>
    <message>
        <source>通道编号需要递增！</source>
        <translation>Channel numbers must increase from row to row!</translation>
    </message>
    <message>
        <source>:没有此类型！</source>
        <translation>: this type is not available!</translation>
    </message>
    <message>
        <source>:没有此功能！</source>
        <translation>: this function is not available!</translation>
    </message>
    <message>
        <source>:没有此线制！</source>
        <translation>: this wiring is not available!</translation>
    </message>
    <message>
        <source>:没有此单位！</source>
        <translation>: this unit is not available!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>通道个数已改变，需要先设置再进行下一步！</source>
        <translation>The number of channels has changed; write the channels before going on!</translation>
    </message>
    <message>
        <source>通道编号已改变，需要先设置再进行下一步！</source>
        <translation>A channel number has changed; write the channels before going on!</translation>
    </message>
    <message>
        <source>通道类型已改变，需要先设置再进行下一步！</source>
        <translation>A channel type has changed; write the channels before going on!</translation>
    </message>
    <message>
        <source>通道功能已改变，需要先设置再进行下一步！</source>
        <translation>A channel function has changed; write the channels before going on!</translation>
    </message>
    <message>
        <source>通道线制已改变，需要先设置再进行下一步！</source>
        <translation>A channel wiring has changed; write the channels before going on!</translation>
    </message>
    <message>
        <source>通道单位已改变，需要先设置再进行下一步！</source>
        <translation>A channel unit has changed; write the channels before going on!</translation>
    </message>
</context>
<context>
    <name>ChannelConfigBatch</name>
    <message>
        <source>批量设置</source>
        <translation>Batch Settings</translation>
    </message>
    <message>
        <source>通道类型：</source>
        <translation>Type: </translation>
    </message>
    <message>
        <source>通道功能：</source>
        <translation>Function: </translation>
    </message>
    <message>
        <source>接线线制：</source>
        <translation>Wiring: </translation>
    </message>
    <message>
        <source>单位：</source>
        <translation>Unit: </translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ChannelConfigDisplay</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>(数据不完整)</source>
        <translation>(incomplete)</translation>
    </message>
    <message>
        <source>该通道数据不完整，无法使用！</source>
        <translation>This channel data set is incomplete and cannot be used!</translation>
    </message>
    <message>
        <source>请先选择需要删除的数据！</source>
        <translation>Please choose the data to delete first!</translation>
    </message>
    <message>
        <source>：是否删除?</source>
        <translation>: delete?</translation>
    </message>
    <message>
        <source>删除数据失败！</source>
        <translation>Failed to delete data!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>数据导出失败!</source>
        <translation>Export failed!</translation>
    </message>
    <message>
        <source>数据导出成功!</source>
        <translation>Data exported!</translation>
    </message>
    <message>
        <source>当前型号不支持！</source>
        <translation>This model is not supported!</translation>
    </message>
    <message>
        <source>请检查输入的参数是否合规！</source>
        <translation>Please check that the coefficients are valid numbers!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>数据读取中，请稍等...</source>
        <translation>Reading the data, please wait...</translation>
    </message>
</context>
<context>
    <name>ChannelConfigDisplayClass</name>
    <message>
        <source>通道数据</source>
        <translation>Channel Data</translation>
    </message>
    <message>
        <source>通道数据：</source>
        <translation>Channel data:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Write to Collector</translation>
    </message>
</context>
<context>
    <name>ChannelConfigSet</name>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>获取参数中...</source>
        <translation>Reading coefficients...</translation>
    </message>
    <message>
        <source>请检查输入的参数是否合规！</source>
        <translation>Please check that the coefficients are valid numbers!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>获取参数成功！</source>
        <translation>Coefficients read!</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Settings written!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>修改参数后会影响通道精度，是否确定需要修改通道参数？</source>
        <translation>Changed coefficients affect the accuracy of the channels. Write the coefficients?</translation>
    </message>
    <message>
        <source>Parameter2参数需要相同！</source>
        <translation>Parameter2 must be the same on every channel!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>文件中的通道数少于表格行数，其余行保持不变。</source>
        <translation>The file holds fewer channels than the table; the other rows keep their values.</translation>
    </message>
    <message>
        <source>设备通信中，请稍等！</source>
        <translation>Talking to the device, please wait!</translation>
    </message>
</context>
<context>
    <name>ChannelConfigSetClass</name>
    <message>
        <source>通道设置</source>
        <translation>Channel Coefficients</translation>
    </message>
    <message>
        <source>通道参数设置</source>
        <translation>Channel Coefficients</translation>
    </message>
    <message>
        <source>参数导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>参数保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>获取参数</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置参数</source>
        <translation>Write</translation>
    </message>
</context>
<context>
    <name>ChannelDataFile</name>
    <message>
        <source>通道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>数据中不能含有“,”或“;”：%1</source>
        <translation>The data must not contain &quot;,&quot; or &quot;;&quot;: %1</translation>
    </message>
    <message>
        <source>通道%1的参数不是有效数字：%2</source>
        <translation>A coefficient of channel %1 is not a valid number: %2</translation>
    </message>
    <message>
        <source>数据格式异常!</source>
        <translation>The data format is not valid!</translation>
    </message>
    <message>
        <source>无法读取文件：%1</source>
        <translation>Cannot read the file: %1</translation>
    </message>
    <message>
        <source>文件中没有通道参数！</source>
        <translation>The file holds no channel coefficients!</translation>
    </message>
    <message>
        <source>项目名称中不能有换行符!</source>
        <translation>The name must not contain a line break!</translation>
    </message>
    <message>
        <source>通道数据保存失败！</source>
        <translation>Failed to save the channel data!</translation>
    </message>
    <message>
        <source>工作簿的型号“%1”与采集器的型号“%2”不符</source>
        <translation>The workbook&apos;s model &quot;%1&quot; does not match the collector&apos;s model &quot;%2&quot;</translation>
    </message>
    <message>
        <source>单元格A3不是“%1”（工作簿可能是在另一种界面语言下导出的）</source>
        <translation>Cell A3 is not &quot;%1&quot; (the workbook may have been exported in the other interface language)</translation>
    </message>
    <message>
        <source>单元格%1的通道号“%2”不是整数</source>
        <translation>The channel number &quot;%2&quot; in cell %1 is not a whole number</translation>
    </message>
    <message>
        <source>单元格A4为空，没有通道数据</source>
        <translation>Cell A4 is empty: there is no channel data</translation>
    </message>
    <message>
        <source>单元格%1为空</source>
        <translation>Cell %1 is empty</translation>
    </message>
</context>
<context>
    <name>ChannelDataName</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>通道数据名称：</source>
        <translation>Channel data name:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>CoefficientFits</name>
    <message>
        <source>第%1个校准点的数值无效!</source>
        <translation>Calibration point %1 has an invalid value!</translation>
    </message>
    <message>
        <source>第%1个校准点的测量值不大于0!</source>
        <translation>The measured value of calibration point %1 is not above 0!</translation>
    </message>
    <message>
        <source>第%1个校准点的温度不高于-273.15℃!</source>
        <translation>The temperature of calibration point %1 is not above -273.15℃!</translation>
    </message>
    <message>
        <source>不同的校准点少于%1个，无法拟合!</source>
        <translation>Fewer than %1 distinct calibration points, no fit possible!</translation>
    </message>
    <message>
        <source>拟合结果不是有限数值!</source>
        <translation>The fit gave a non-finite result!</translation>
    </message>
    <message>
        <source>测量值少于标准温度值</source>
        <translation>Fewer measured values than reference temperatures</translation>
    </message>
    <message>
        <source>校准点不足</source>
        <translation>Too few calibration points</translation>
    </message>
    <message>
        <source>ITS90需要3个或5个校准点</source>
        <translation>ITS90 needs 3 or 5 calibration points</translation>
    </message>
    <message>
        <source>ITS90校准点不符合要求：3个点为1个0℃、2个正温或2个负温，5个点为1个0℃、2个正温、2个负温</source>
        <translation>ITS90 calibration points do not qualify: 3 points are one at 0℃ and two above or two below 0℃; 5 points are one at 0℃, two above and two below 0℃</translation>
    </message>
    <message>
        <source>通道 %1 未拟合：%2</source>
        <translation>Channel %1 not fitted: %2</translation>
    </message>
</context>
<context>
    <name>CoefficientIniFile</name>
    <message>
        <source>数据格式异常!</source>
        <translation>The data format is not valid!</translation>
    </message>
    <message>
        <source>文件写入失败：%1</source>
        <translation>Failed to write the file: %1</translation>
    </message>
</context>
<context>
    <name>CollectionFenwy_All_V1</name>
    <message>
        <source>四线制下通道编号超限！</source>
        <translation>Channel number out of range for four-wire!</translation>
    </message>
    <message>
        <source>接线方式不许超过1个！</source>
        <translation>Only one wiring is allowed!</translation>
    </message>
</context>
<context>
    <name>CollectionFenwy_All_V2</name>
    <message>
        <source>设置成功,请断开连接重连。</source>
        <translation>Settings written; please disconnect and connect again.</translation>
    </message>
    <message>
        <source>设置失败。</source>
        <translation>Setting failed.</translation>
    </message>
    <message>
        <source>设置成功，请断开从新连接。</source>
        <translation>Settings written; please disconnect and connect again.</translation>
    </message>
    <message>
        <source>设置失败，请检查设备连接。</source>
        <translation>Setting failed, please check the device connection.</translation>
    </message>
</context>
<context>
    <name>CollectionGalmor</name>
    <message>
        <source>补偿方式</source>
        <translation>Compensation</translation>
    </message>
    <message>
        <source>补偿温度</source>
        <translation>Comp. Temperature</translation>
    </message>
    <message>
        <source>请检查Parameter2参数是否合规！</source>
        <translation>Please check that Parameter2 is valid!</translation>
    </message>
    <message>
        <source>Parameter2参数需要相同！</source>
        <translation>Parameter2 must be the same on every channel!</translation>
    </message>
    <message>
        <source>已被占用！</source>
        <translation> is already in use!</translation>
    </message>
    <message>
        <source>不能被设置为:</source>
        <translation> cannot be set to: </translation>
    </message>
    <message>
        <source>通道单位不许超过2个！</source>
        <translation>No more than two channel units are allowed!</translation>
    </message>
</context>
<context>
    <name>CollectionHestra_L</name>
    <message>
        <source>通道%1的速率无效：%2</source>
        <translation>Channel %1: invalid rate: %2</translation>
    </message>
    <message>
        <source>通道%1的滤波次数无效：%2</source>
        <translation>Channel %1: invalid filter count: %2</translation>
    </message>
    <message>
        <source>同一个板卡的速率需要相同！</source>
        <translation>All channels of a board must have the same rate!</translation>
    </message>
    <message>
        <source>同一个板卡的滤波次数需要相同！</source>
        <translation>All channels of a board must have the same filter count!</translation>
    </message>
</context>
<context>
    <name>CollectionKesmo</name>
    <message>
        <source>参考电阻/补偿方式</source>
        <translation>Reference resistor / compensation</translation>
    </message>
</context>
<context>
    <name>CollectionLurren</name>
    <message>
        <source>参考电阻</source>
        <translation>Reference resistor</translation>
    </message>
    <message>
        <source>激励电流</source>
        <translation>Excitation current</translation>
    </message>
</context>
<context>
    <name>DatabaseRestore</name>
    <message>
        <source>无法打开文件：</source>
        <translation>Cannot open the file: </translation>
    </message>
    <message>
        <source>文件不是可用的数据库：</source>
        <translation>The file is not a usable database: </translation>
    </message>
    <message>
        <source>数据库已损坏：</source>
        <translation>The database is damaged: </translation>
    </message>
    <message>
        <source>文件不存在或不是普通文件：</source>
        <translation>The file does not exist or is not a regular file: </translation>
    </message>
    <message>
        <source>无法在数据库所在文件夹中写入：</source>
        <translation>Cannot write in the database folder: </translation>
    </message>
    <message>
        <source>复制数据库失败：</source>
        <translation>Copying the database failed: </translation>
    </message>
    <message>
        <source>当前数据库仍在使用中（存在 %1），未替换。</source>
        <translation>The current database is still in use (%1 exists); it was not replaced.</translation>
    </message>
    <message>
        <source>复制的数据库不存在：</source>
        <translation>The copied database is missing: </translation>
    </message>
    <message>
        <source>无法保留当前数据库：</source>
        <translation>Cannot keep the current database: </translation>
    </message>
    <message>
        <source>替换数据库失败：</source>
        <translation>Replacing the database failed: </translation>
    </message>
    <message>
        <source>无法读取所选文件：</source>
        <translation>Cannot read the chosen file: </translation>
    </message>
    <message>
        <source>无法以安全设置打开数据库。</source>
        <translation>Cannot open the database with safe settings.</translation>
    </message>
    <message>
        <source>日志未能并入副本</source>
        <translation>its log could not be merged into the copy</translation>
    </message>
    <message>
        <source>所选文件正在被其他程序修改，请稍后再试。</source>
        <translation>The chosen file is being changed by another program. Please try again later.</translation>
    </message>
</context>
<context>
    <name>EmailSecretSource</name>
    <message>
        <source>未设置发件账户</source>
        <translation>No sender account is set</translation>
    </message>
    <message>
        <source>系统密钥环无响应</source>
        <translation>The system keyring does not respond</translation>
    </message>
    <message>
        <source>无法从系统密钥环读取邮箱密码: </source>
        <translation>Cannot read the mail password from the system keyring: </translation>
    </message>
    <message>
        <source>系统密钥环中没有邮箱密码</source>
        <translation>The system keyring holds no mail password</translation>
    </message>
</context>
<context>
    <name>ImportRowsModel</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>InstrumentSession</name>
    <message>
        <source>IP地址错误：请输入4个0-255的十进制数，以“.”分隔，不要前导零，例如 192.168.1.150。</source>
        <translation>Invalid IP address: enter four decimal numbers from 0 to 255 separated by &quot;.&quot;, without leading zeros, for example 192.168.1.150.</translation>
    </message>
    <message>
        <source>端口号错误：请输入1-65535的十进制整数，不要前导零。</source>
        <translation>Invalid port: enter a whole number from 1 to 65535 without leading zeros.</translation>
    </message>
    <message>
        <source>串口不存在：</source>
        <translation>Serial port not found: </translation>
    </message>
    <message>
        <source>请从列表中选择串口，或输入已存在的串口设备路径（例如 /dev/ttyUSB0）。</source>
        <translation>Choose a port from the list or type the path of an existing serial device (for example /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Connecting to the device failed!</translation>
    </message>
    <message>
        <source>同步设备时间失败！</source>
        <translation>Failed to synchronise the device time!</translation>
    </message>
    <message>
        <source>设备序列号错误！</source>
        <translation>The device reports an invalid serial number!</translation>
    </message>
    <message>
        <source>获取通道信息失败！</source>
        <translation>Failed to read channel information!</translation>
    </message>
    <message>
        <source>通道设置失败,请退出重试!</source>
        <translation>Channel setup failed, please exit and retry!</translation>
    </message>
    <message>
        <source>获取通道数据失败,请退出重试!</source>
        <translation>Failed to read channel data, please exit and retry!</translation>
    </message>
    <message>
        <source>设备连接成功！</source>
        <translation>Device connected!</translation>
    </message>
    <message>
        <source>设备连接失败,请退出重试！</source>
        <translation>Connecting the device failed; please exit and try again!</translation>
    </message>
    <message>
        <source>数据获取失败,请退出重试!</source>
        <translation>Reading the settings failed; please exit and try again!</translation>
    </message>
    <message>
        <source>设备断开成功！</source>
        <translation>Device disconnected!</translation>
    </message>
    <message>
        <source>设备断开失败,请退出重试！</source>
        <translation>Disconnecting the device failed; please exit and try again!</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Settings written!</translation>
    </message>
    <message>
        <source>设置失败！</source>
        <translation>Writing the settings failed!</translation>
    </message>
    <message>
        <source>测试失败！</source>
        <translation>No baud rate answered!</translation>
    </message>
    <message>
        <source>参数设置成功！</source>
        <translation>Settings written successfully!</translation>
    </message>
    <message>
        <source>通道设置失败！</source>
        <translation>Writing the channel settings failed!</translation>
    </message>
    <message>
        <source>获取参数失败！</source>
        <translation>Reading the coefficients failed!</translation>
    </message>
    <message>
        <source>设置参数失败！</source>
        <translation>Writing the coefficients failed!</translation>
    </message>
    <message>
        <source>参数设置失败！</source>
        <translation>Writing the coefficients failed!</translation>
    </message>
    <message>
        <source>参数获取成功！</source>
        <translation>Settings read!</translation>
    </message>
    <message>
        <source>参数获取失败！</source>
        <translation>Failed to read the settings!</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>联系我们</source>
        <translation>Contact Us</translation>
    </message>
    <message>
        <source>公司名称：Quelmar 仪器有限公司</source>
        <translation>Company: Quelmar Instruments Co., Ltd.</translation>
    </message>
    <message>
        <source>客服电话：400-000-0000</source>
        <translation>Service phone: 400-000-0000</translation>
    </message>
    <message>
        <source>客服QQ：800000000</source>
        <translation>Service QQ: 800000000</translation>
    </message>
    <message>
        <source>公司地址：Quelmar 仪器有限公司 客户服务中心</source>
        <translation>Address: Quelmar Instruments Co., Ltd., Customer Service Center</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ModbusHexCollection</name>
    <message>
        <source>模块地址</source>
        <translation>Module Address</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud Rate</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>滤波</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>参数无效：</source>
        <translation>Invalid value: </translation>
    </message>
    <message>
        <source>设置失败，请检查设备连接。</source>
        <translation>Setting failed, please check the device connection.</translation>
    </message>
    <message>
        <source>设置成功，重启后生效。</source>
        <translation>Settings saved; they take effect after a restart.</translation>
    </message>
    <message>
        <source>通道功能不许超过1个！</source>
        <translation>No more than one channel function is allowed!</translation>
    </message>
</context>
<context>
    <name>OnLineRun</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>通讯异常</source>
        <translation>Communication Error</translation>
    </message>
    <message>
        <source>采集参数不完整，请重新设置！</source>
        <translation>The acquisition parameters are incomplete; please set them again!</translation>
    </message>
    <message>
        <source>采样间隔无效，请重新设置！</source>
        <translation>The sample interval is invalid; please set it again!</translation>
    </message>
    <message>
        <source>不支持的设备型号：</source>
        <translation>Unsupported device model: </translation>
    </message>
    <message>
        <source>设备连接失败,请退出重试！</source>
        <translation>Connecting the device failed; please exit and try again!</translation>
    </message>
    <message>
        <source>序列号不匹配，请检查连接的设备是否为对应序列号的设备！</source>
        <translation>The serial number does not match; please check that the connected device has the registered serial number!</translation>
    </message>
    <message>
        <source>获取通道信息失败,请退出重试!</source>
        <translation>Reading the channel information failed; please exit and try again!</translation>
    </message>
    <message>
        <source>通道参数与设备不匹配!</source>
        <translation>The channel parameters do not match the device!</translation>
    </message>
    <message>
        <source>通道设置失败,请退出重试!</source>
        <translation>Setting the channels failed; please exit and try again!</translation>
    </message>
    <message>
        <source>采集设备信息设置中...</source>
        <translation>Setting up the collectors...</translation>
    </message>
    <message>
        <source>开始等待中...</source>
        <translation>Waiting for the start...</translation>
    </message>
    <message>
        <source>手动停止采集！</source>
        <translation>Acquisition stopped by hand!</translation>
    </message>
    <message>
        <source>设备设置成功！</source>
        <translation>Devices set up successfully!</translation>
    </message>
    <message>
        <source>%1个样本等待保存到数据库</source>
        <translation>%1 samples waiting to be stored in the database</translation>
    </message>
    <message>
        <source>数据库被占用，等待写入...</source>
        <translation>Database in use by another program, waiting to write...</translation>
    </message>
    <message>
        <source>等待的样本已保存到数据库</source>
        <translation>The waiting samples are stored in the database</translation>
    </message>
    <message>
        <source>%1个样本未能保存到数据库</source>
        <translation>%1 samples could not be stored in the database</translation>
    </message>
    <message>
        <source> 采集中...</source>
        <translation> acquiring...</translation>
    </message>
    <message>
        <source>采集结束。</source>
        <translation>Acquisition finished.</translation>
    </message>
    <message>
        <source>数据获取失败。</source>
        <translation>Reading the data failed.</translation>
    </message>
    <message>
        <source>设备重新连接。</source>
        <translation>Reconnecting the devices.</translation>
    </message>
    <message>
        <source>设备连接成功。</source>
        <translation>Devices connected.</translation>
    </message>
    <message>
        <source>设备重新连接失败：</source>
        <translation>Reconnecting the devices failed: </translation>
    </message>
    <message>
        <source>进入手动重连模式！</source>
        <translation>Entering manual reconnect mode!</translation>
    </message>
    <message>
        <source>通讯异常，请设备关机重试！</source>
        <translation>Communication error; please switch the device off and try again!</translation>
    </message>
    <message>
        <source>手动重连成功！</source>
        <translation>Manual reconnect succeeded!</translation>
    </message>
    <message>
        <source> 低于下限:</source>
        <translation> below the lower limit: </translation>
    </message>
    <message>
        <source>下限通知</source>
        <translation>Lower Limit Notice</translation>
    </message>
    <message>
        <source> 高于上限:</source>
        <translation> above the upper limit: </translation>
    </message>
    <message>
        <source>上限通知</source>
        <translation>Upper Limit Notice</translation>
    </message>
    <message>
        <source>异常通知</source>
        <translation>Alarm Notification</translation>
    </message>
    <message>
        <source>CSV文件创建失败，稍后重试。</source>
        <translation>Creating the CSV file failed; retrying later.</translation>
    </message>
    <message>
        <source>CSV文件写入失败！</source>
        <translation>Writing the CSV file failed!</translation>
    </message>
    <message>
        <source>CSV文件写入失败，稍后重试。</source>
        <translation>Writing the CSV file failed; retrying later.</translation>
    </message>
</context>
<context>
    <name>OnLineStore</name>
    <message>
        <source>%1个样本未能保存到数据库（%2 至 %3）。</source>
        <translation>%1 samples could not be stored in the database (%2 to %3).</translation>
    </message>
    <message>
        <source>通讯异常</source>
        <translation>Communication Error</translation>
    </message>
</context>
<context>
    <name>ParametersChannel</name>
    <message>
        <source>通道配置</source>
        <translation>Channel Configuration</translation>
    </message>
    <message>
        <source>下限全选</source>
        <translation>All Lower Limits</translation>
    </message>
    <message>
        <source>上限全选</source>
        <translation>All Upper Limits</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>设备序号</source>
        <translation>Device
No.</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>通道序号</source>
        <translation>Channel
No.</translation>
    </message>
    <message>
        <source>通道单位</source>
        <translation>Channel
Unit</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>显示单位</source>
        <translation>Display
Unit</translation>
    </message>
    <message>
        <source>下限通知</source>
        <translation>Lower Limit
Notice</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Lower
Limit</translation>
    </message>
    <message>
        <source>上限通知</source>
        <translation>Upper Limit
Notice</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Upper
Limit</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Deselect All</translation>
    </message>
    <message>
        <source>单位不能为空！</source>
        <translation>The unit cannot be empty!</translation>
    </message>
    <message>
        <source>显示单位不能包含“,”！</source>
        <translation>The display unit cannot contain &quot;,&quot;!</translation>
    </message>
    <message>
        <source>输入的M参数异常！</source>
        <translation>The M parameter entered is invalid!</translation>
    </message>
    <message>
        <source>输入的B参数异常！</source>
        <translation>The B parameter entered is invalid!</translation>
    </message>
    <message>
        <source>输入的下限温度异常！</source>
        <translation>The lower limit entered is invalid!</translation>
    </message>
    <message>
        <source>输入的上限温度异常！</source>
        <translation>The upper limit entered is invalid!</translation>
    </message>
    <message>
        <source>:未选择通道！</source>
        <translation>: no channel selected!</translation>
    </message>
    <message>
        <source>:通道单位最多为两类！</source>
        <translation>: at most two kinds of channel units are allowed!</translation>
    </message>
</context>
<context>
    <name>ParametersChart</name>
    <message>
        <source>ParametersChart</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>实时数据</source>
        <translation>Live Data</translation>
    </message>
    <message>
        <source>趋势图</source>
        <translation>Trend Chart</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>刷新中</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>Acquisition Time</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>Select None</translation>
    </message>
    <message>
        <source>X轴刷新</source>
        <translation>Refresh X Axis</translation>
    </message>
    <message>
        <source>Y轴刷新</source>
        <translation>Refresh Y Axis</translation>
    </message>
    <message>
        <source>停止刷新</source>
        <translation>Refresh Stopped</translation>
    </message>
</context>
<context>
    <name>ParametersImport</name>
    <message>
        <source>数据导入</source>
        <translation>Data Import</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan interval:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>时间对齐</source>
        <translation>Align Times</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End time:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>该型号采集器的记录文件暂不能导入：</source>
        <translation>Files recorded by this collector model cannot be imported yet: </translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>未检测到通道！</source>
        <translation>No channel found!</translation>
    </message>
    <message>
        <source>通道单位不能包含“,”或“;”：</source>
        <translation>A channel unit must not contain &quot;,&quot; or &quot;;&quot;: </translation>
    </message>
    <message>
        <source>采集数据不匹配，读取失败！</source>
        <translation>The recorded data do not match; reading failed!</translation>
    </message>
    <message>
        <source>数据读取成功！</source>
        <translation>Data read successfully!</translation>
    </message>
    <message>
        <source>扫描间隔无效！</source>
        <translation>Invalid scan interval!</translation>
    </message>
    <message>
        <source>开始时间不能大于结束时间！</source>
        <translation>The start time must not be later than the end time!</translation>
    </message>
    <message>
        <source>时间范围异常！</source>
        <translation>No record in this time range!</translation>
    </message>
    <message>
        <source>:时间间隔异常，请检查！</source>
        <translation>: irregular time interval, please check!</translation>
    </message>
    <message>
        <source>没有可保存的数据！</source>
        <translation>There is no data to save!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>数据保存成功！</source>
        <translation>Data saved successfully!</translation>
    </message>
    <message>
        <source>%1个数值无法识别，已记为-1000。</source>
        <translation>%1 value(s) could not be read and were recorded as -1000.</translation>
    </message>
</context>
<context>
    <name>ParametersMode</name>
    <message>
        <source>采集参数</source>
        <translation>Acquisition Parameters</translation>
    </message>
    <message>
        <source>采集方式：</source>
        <translation>Acquisition mode:</translation>
    </message>
    <message>
        <source>项目个数：</source>
        <translation>Number of projects:</translation>
    </message>
    <message>
        <source>采集器个数：</source>
        <translation>Number of collectors:</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>采集器：</source>
        <translation>Collector:</translation>
    </message>
    <message>
        <source>采集开始时间：</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>采集结束时间：</source>
        <translation>End time:</translation>
    </message>
    <message>
        <source>数据保存</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>未选择采集设备！</source>
        <translation>No collector selected!</translation>
    </message>
    <message>
        <source>采集设备不能相同！</source>
        <translation>The collectors must be different!</translation>
    </message>
    <message>
        <source>项目信息未设置！</source>
        <translation>The project information is not set!</translation>
    </message>
    <message>
        <source>项目名称相同！</source>
        <translation>The project names are the same!</translation>
    </message>
    <message>
        <source>数据库连接失败！</source>
        <translation>Database connection failed!</translation>
    </message>
    <message>
        <source>项目名称已存在！</source>
        <translation>The project name already exists!</translation>
    </message>
    <message>
        <source>采集设备参数将以第一台设备为准！</source>
        <translation>The acquisition settings of the first collector apply to all collectors!</translation>
    </message>
</context>
<context>
    <name>ParametersOnLine</name>
    <message>
        <source>数据采集</source>
        <translation>Data Acquisition</translation>
    </message>
    <message>
        <source>消息：</source>
        <translation>Message: </translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Applying settings, please wait...</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>项目保存失败，采集未开始。</source>
        <translation>Saving the project failed; the acquisition did not start.</translation>
    </message>
    <message>
        <source>项目保存失败，采集未开始！</source>
        <translation>Saving the project failed; the acquisition did not start!</translation>
    </message>
    <message>
        <source>是否停止数据采集？</source>
        <translation>Stop the data acquisition?</translation>
    </message>
    <message>
        <source>提前终止采集。</source>
        <translation>Acquisition ended early.</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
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
        <source>终止</source>
        <translation>End</translation>
    </message>
    <message>
        <source>是否终止项目？</source>
        <translation>End the project?</translation>
    </message>
    <message>
        <source>正在采集中，请先结束！</source>
        <translation>Acquisition is running; please stop it first!</translation>
    </message>
    <message>
        <source>打开数据库失败！</source>
        <translation>Failed to open the database!</translation>
    </message>
    <message>
        <source>仍有%1个样本未保存到数据库，关闭窗口将放弃这些样本。是否关闭？</source>
        <translation>%1 samples are not yet stored in the database; closing the window gives them up. Close anyway?</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ParametersStatistics</name>
    <message>
        <source>ParametersStatistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>最大值通道</source>
        <translation>Maximum Channel</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最小值通道</source>
        <translation>Minimum Channel</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>最大-最小</source>
        <translation>Max - Min</translation>
    </message>
    <message>
        <source>最大-平均</source>
        <translation>Max - Avg</translation>
    </message>
    <message>
        <source>平均-最小</source>
        <translation>Avg - Min</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Standard Deviation</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>Acquisition Time</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>空</source>
        <translation>None</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial Port</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>慢速</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>热电偶</source>
        <translation>Thermocouple</translation>
    </message>
    <message>
        <source>热敏电阻</source>
        <translation>Thermistor</translation>
    </message>
    <message>
        <source>铂电阻</source>
        <translation>RTD</translation>
    </message>
    <message>
        <source>直流电压</source>
        <translation>DC Voltage</translation>
    </message>
    <message>
        <source>交流电压</source>
        <translation>AC Voltage</translation>
    </message>
    <message>
        <source>电阻</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>直流电流</source>
        <translation>DC Current</translation>
    </message>
    <message>
        <source>交流电流</source>
        <translation>AC Current</translation>
    </message>
    <message>
        <source>内部补偿</source>
        <translation>Internal Compensation</translation>
    </message>
    <message>
        <source>外部补偿</source>
        <translation>External Compensation</translation>
    </message>
    <message>
        <source>固定冷端</source>
        <translation>Fixed Cold Junction</translation>
    </message>
    <message>
        <source>二线制</source>
        <translation>2-Wire</translation>
    </message>
    <message>
        <source>三线制</source>
        <translation>3-Wire</translation>
    </message>
    <message>
        <source>四线制</source>
        <translation>4-Wire</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>热电阻</source>
        <translation>Resistance thermometer</translation>
    </message>
</context>
<context>
    <name>QTableWidgetL</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
</context>
<context>
    <name>QWaiting</name>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Applying settings, please wait...</translation>
    </message>
</context>
<context>
    <name>ReportData</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>最大%1</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>最大%1通道</source>
        <translation>Max Channel</translation>
    </message>
    <message>
        <source>最小%1</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最小%1通道</source>
        <translation>Min Channel</translation>
    </message>
    <message>
        <source>平均%1</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>最大-平均</source>
        <translation>Max - Mean</translation>
    </message>
    <message>
        <source>平均-最小</source>
        <translation>Mean - Min</translation>
    </message>
    <message>
        <source>最大-最小</source>
        <translation>Max - Min</translation>
    </message>
    <message>
        <source>标准偏差</source>
        <translation>Std. Deviation</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>最小平均%1及通道</source>
        <translation>Lowest Mean / Channel</translation>
    </message>
    <message>
        <source>最大平均%1及通道</source>
        <translation>Highest Mean / Channel</translation>
    </message>
    <message>
        <source>最大的最大值及通道</source>
        <translation>Highest Max / Channel</translation>
    </message>
    <message>
        <source>最小的最小值及通道</source>
        <translation>Lowest Min / Channel</translation>
    </message>
    <message>
        <source>全均值</source>
        <translation>Overall Mean</translation>
    </message>
    <message>
        <source>最大的最大值与全均值之差</source>
        <translation>Highest Max - Overall Mean</translation>
    </message>
    <message>
        <source>最大平均值与全均值之差</source>
        <translation>Highest Mean - Overall Mean</translation>
    </message>
    <message>
        <source>全均值与最小的最小值之差</source>
        <translation>Overall Mean - Lowest Min</translation>
    </message>
    <message>
        <source>全均值与最小平均值之差</source>
        <translation>Overall Mean - Lowest Mean</translation>
    </message>
    <message>
        <source>    开始</source>
        <translation>    Start</translation>
    </message>
    <message>
        <source>    结束</source>
        <translation>    End</translation>
    </message>
    <message>
        <source>工作数据表</source>
        <translation>Data Table</translation>
    </message>
    <message>
        <source>%1横向分析表</source>
        <translation>%1 Across Channels</translation>
    </message>
    <message>
        <source>%1竖向分析表</source>
        <translation>%1 Per Channel</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data Table</translation>
    </message>
    <message>
        <source>%1横向表</source>
        <translation>%1 Across Ch.</translation>
    </message>
    <message>
        <source>%1竖向表</source>
        <translation>%1 Per Ch.</translation>
    </message>
</context>
<context>
    <name>ReportRun</name>
    <message>
        <source>无法打开数据库：%1</source>
        <translation>Cannot open the database: %1</translation>
    </message>
    <message>
        <source>读取项目的采集数据失败</source>
        <translation>Reading the project&apos;s samples failed</translation>
    </message>
    <message>
        <source>当前项目没有可用的采集数据</source>
        <translation>The project has no usable samples</translation>
    </message>
</context>
<context>
    <name>SimpleExportWorkbook</name>
    <message>
        <source>项目名称:</source>
        <translation>Project Name:</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Models:</translation>
    </message>
    <message>
        <source>设备序列号：</source>
        <translation>Serial Numbers:</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Communication:</translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan Interval:</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>样本超过了工作表最多%1行的限制，请缩小时间范围后分次导出</source>
        <translation>There are more samples than a sheet holds (%1 rows); export a shorter time range at a time</translation>
    </message>
    <message>
        <source>读取项目的采集数据失败</source>
        <translation>Reading the project&apos;s samples failed</translation>
    </message>
</context>
<context>
    <name>SystemSet</name>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>备份设置</source>
        <translation>Backup Settings</translation>
    </message>
    <message>
        <source>自动备份</source>
        <translation>Automatic backup</translation>
    </message>
    <message>
        <source>备份周期：</source>
        <translation>Backup cycle:</translation>
    </message>
    <message>
        <source>天</source>
        <translation>days</translation>
    </message>
    <message>
        <source>备份路径：</source>
        <translation>Backup folder:</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Back Up</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>System Parameters</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>系统功能</source>
        <translation>System Functions</translation>
    </message>
    <message>
        <source>数据精度：</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>通知设置</source>
        <translation>Notification Settings</translation>
    </message>
    <message>
        <source>触发发送开关</source>
        <translation>Send notifications</translation>
    </message>
    <message>
        <source>通知邮箱1：</source>
        <translation>E-mail 1:</translation>
    </message>
    <message>
        <source>通知邮箱2：</source>
        <translation>E-mail 2:</translation>
    </message>
    <message>
        <source>通知邮箱3：</source>
        <translation>E-mail 3:</translation>
    </message>
    <message>
        <source>触发间隔：</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>备份周期不能为0！</source>
        <translation>The backup cycle cannot be 0!</translation>
    </message>
    <message>
        <source>备份路径不存在！</source>
        <translation>The backup folder does not exist!</translation>
    </message>
    <message>
        <source>设置失败！</source>
        <translation>Failed to save the settings!</translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation>Choose Folder</translation>
    </message>
    <message>
        <source>请选择备份路径！</source>
        <translation>Please choose a backup folder!</translation>
    </message>
    <message>
        <source>备份失败：路径不存在！</source>
        <translation>Backup failed: the folder does not exist!</translation>
    </message>
    <message>
        <source>数据库备份中，请稍等...</source>
        <translation>Backing up the database, please wait...</translation>
    </message>
    <message>
        <source>同名备份文件已存在（同一分钟内只能备份一次）：</source>
        <translation>A backup of the same name already exists (one backup per minute): </translation>
    </message>
    <message>
        <source>备份失败！</source>
        <translation>Backup failed!</translation>
    </message>
    <message>
        <source>备份成功！</source>
        <translation>Backup completed!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>恢复失败！</source>
        <translation>Restore failed!</translation>
    </message>
    <message>
        <source>所选文件就是正在使用的数据库。</source>
        <translation>The chosen file is the database in use.</translation>
    </message>
    <message>
        <source>正在检查备份文件，请稍等...</source>
        <translation>Checking the backup file, please wait...</translation>
    </message>
    <message>
        <source>将用所选文件替换当前数据库：
%1
当前数据库会另存为带日期的文件。是否继续？</source>
        <translation>The current database will be replaced by the chosen file:
%1
The current database is kept as a dated file. Continue?</translation>
    </message>
    <message>
        <source>恢复成功！</source>
        <translation>Restore completed!</translation>
    </message>
    <message>
        <source>原数据库已另存为：</source>
        <translation>The former database is kept as: </translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Settings saved successfully!</translation>
    </message>
    <message>
        <source>输入的邮件地址不合法！</source>
        <translation>An e-mail address entered is invalid!</translation>
    </message>
    <message>
        <source>需要设置邮件地址才能发送通知！</source>
        <translation>Notifications need at least one e-mail address!</translation>
    </message>
    <message>
        <source>报警邮件无法发送：未设置邮件服务器。请在工作目录的 config.ini 的 [Email] 组中填写 Server 和 Account（见 README 的“报警邮件”一节）。</source>
        <translation>Alarm e-mails cannot be sent: no mail server is set. Fill in Server and Account in the [Email] group of config.ini in the working folder (see the README, section “Alarm e-mail”).</translation>
    </message>
    <message>
        <source>报警邮件无法发送：工作目录的 config.ini 的 [Email] 组中的 Port 无效，应为 1 到 65535 之间的端口号（见 README 的“报警邮件”一节）。</source>
        <translation>Alarm e-mails cannot be sent: the Port in the [Email] group of config.ini in the working folder is not valid; it must be a port number from 1 to 65535 (see the README, section “Alarm e-mail”).</translation>
    </message>
</context>
<context>
    <name>SystemSetDevice</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>支持的设备未能保存：无法写入 config.ini。</source>
        <translation>The supported devices were not saved: config.ini cannot be written.</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Clear All</translation>
    </message>
</context>
<context>
    <name>SystemSetDeviceClass</name>
    <message>
        <source>设备支持</source>
        <translation>Supported Devices</translation>
    </message>
    <message>
        <source>支持的设备</source>
        <translation>Supported Devices</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>SystemSetFunction</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>以下功能开关未能保存：</source>
        <translation>These feature switches were not saved:</translation>
    </message>
    <message>
        <source>设置成功，重启软件后生效！</source>
        <translation>Settings saved; they take effect after the program restarts!</translation>
    </message>
</context>
<context>
    <name>SystemSetFunctionClass</name>
    <message>
        <source>系统功能</source>
        <translation>System Functions</translation>
    </message>
    <message>
        <source>通道功能设置</source>
        <translation>Channel function settings</translation>
    </message>
    <message>
        <source>通道参数设置</source>
        <translation>Channel parameter settings</translation>
    </message>
    <message>
        <source>通道配置文件</source>
        <translation>Channel configuration files</translation>
    </message>
    <message>
        <source>通道校准功能</source>
        <translation>Channel calibration</translation>
    </message>
    <message>
        <source>异常通知功能</source>
        <translation>Alarm notifications</translation>
    </message>
    <message>
        <source>分段导出功能</source>
        <translation>Segmented export</translation>
    </message>
    <message>
        <source>设备支持功能</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备设置功能</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>Tavrion</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>打开数据库失败！</source>
        <translation>Failed to open the database!</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>检测到老版本软件数据，是否导入?</source>
        <translation>Data of an older version of the software was found. Import it?</translation>
    </message>
    <message>
        <source>Quelmar 仪器有限公司 版权所有  版本号：</source>
        <translation>Quelmar Instruments Co., Ltd. All rights reserved.  Version: </translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported Devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Device Management</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Channel Calibration</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>未找到帮助文件 help.chm，请将它放在程序的工作目录中。</source>
        <translation>The help file help.chm was not found. Please put it in the program&apos;s working directory.</translation>
    </message>
    <message>
        <source>无法打开帮助文件 help.chm：系统中没有能打开该文件的程序。</source>
        <translation>Cannot open the help file help.chm: no program on this system can open it.</translation>
    </message>
    <message>
        <source>请先选择需要下载的通知!</source>
        <translation>Please select the notifications to download first!</translation>
    </message>
    <message>
        <source>请先选择需要删除的通知!</source>
        <translation>Please select the notifications to delete first!</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>确认退出程序?</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>无法打开或创建数据库文件，请检查工作目录是否可写。</source>
        <translation>The database file cannot be opened or created; check that the working folder is writable.</translation>
    </message>
    <message>
        <source>数据库文件是符号链接，其目标不存在（例如所在的驱动器未挂载）：</source>
        <translation>The database file is a symbolic link whose target does not exist (for example, its drive is not mounted): </translation>
    </message>
    <message>
        <source>数据库文件不是普通文件（而是文件夹、命名管道或其他特殊文件）。</source>
        <translation>The database file is not a regular file (it is a folder, a named pipe or another special file).</translation>
    </message>
    <message>
        <source>数据库正被其他程序使用，等待其释放…（剩余 %1 秒）</source>
        <translation>The database is in use by another program; waiting for it… (%1 s left)</translation>
    </message>
    <message>
        <source>数据库被其他程序锁定，请关闭占用它的程序后重试。</source>
        <translation>The database is locked by another program; close that program and try again.</translation>
    </message>
    <message>
        <source>数据库文件是只读的，程序无法写入。</source>
        <translation>The database file is read-only; the program cannot write to it.</translation>
    </message>
    <message>
        <source>文件不是有效的数据库，或已损坏（例如被截断）。</source>
        <translation>The file is not a valid database, or it is damaged (for example truncated).</translation>
    </message>
    <message>
        <source>磁盘已满。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>无法打开数据库文件或创建它的日志文件，请检查数据库所在文件夹是否可写。</source>
        <translation>The database file or its journal files cannot be opened or created; check that the database&apos;s folder is writable.</translation>
    </message>
    <message>
        <source>数据库文件无法读写。</source>
        <translation>The database file cannot be read or written.</translation>
    </message>
    <message>
        <source>蓝牙设备</source>
        <translation>Bluetooth LE device</translation>
    </message>
    <message>
        <source>蓝牙设备“%1”现以另一标识出现，是否改用现在找到的设备？</source>
        <translation>The Bluetooth LE device &quot;%1&quot; now answers under another identifier. Use the device found now?</translation>
    </message>
</context>
<context>
    <name>TavrionClass</name>
    <message>
        <source>Quelmar</source>
        <translation>Quelmar</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported Devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Device Management</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Channel Calibration</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Data Acquisition</translation>
    </message>
    <message>
        <source>报告管理</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>查看通知</source>
        <translation>View Notifications</translation>
    </message>
    <message>
        <source>下载通知</source>
        <translation>Download Notifications</translation>
    </message>
    <message>
        <source>删除通知</source>
        <translation>Delete Notifications</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Help Document</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact Us</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>TextLineCollection</name>
    <message>
        <source>波特率</source>
        <translation>Baud Rate</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>子网掩码</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>滤波</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>参数无效：</source>
        <translation>Invalid value: </translation>
    </message>
    <message>
        <source>设置成功,请断开连接重连。</source>
        <translation>Settings written; please disconnect and connect again.</translation>
    </message>
    <message>
        <source>设置失败。</source>
        <translation>Setting failed.</translation>
    </message>
</context>
<context>
    <name>ToolEmail</name>
    <message>
        <source>邮件未配置: 缺少邮件服务器、端口或发件账户</source>
        <translation>E-mail not configured: mail server, port or sender account missing</translation>
    </message>
    <message>
        <source>邮件未配置: </source>
        <translation>E-mail not configured: </translation>
    </message>
    <message>
        <source>无密码来源</source>
        <translation>no password source</translation>
    </message>
    <message>
        <source>无法读取证书文件: </source>
        <translation>Cannot read the certificate file: </translation>
    </message>
    <message>
        <source>连接失败: </source>
        <translation>Connection failed: </translation>
    </message>
    <message>
        <source>加密连接失败: </source>
        <translation>Encrypted connection failed: </translation>
    </message>
    <message>
        <source>邮件服务器连接已断开 (%1)</source>
        <translation>Connection to the mail server lost (%1)</translation>
    </message>
    <message>
        <source>发送失败 (%1): %2</source>
        <translation>Sending failed (%1): %2</translation>
    </message>
    <message>
        <source>读取响应失败 (%1): %2</source>
        <translation>Reading the reply failed (%1): %2</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>邮件服务器拒绝 (%1): %2</source>
        <translation>Refused by the mail server (%1): %2</translation>
    </message>
    <message>
        <source>邮件会话未登录</source>
        <translation>The mail session is not logged in</translation>
    </message>
    <message>
        <source>收件人地址为空</source>
        <translation>Empty recipient address</translation>
    </message>
    <message>
        <source>收件人地址无效: </source>
        <translation>Invalid recipient address: </translation>
    </message>
    <message>
        <source>发送失败 (DATA): </source>
        <translation>Sending failed (DATA): </translation>
    </message>
</context>
<context>
    <name>ToolEmailQueue</name>
    <message>
        <source>通讯异常</source>
        <translation>Communication Error</translation>
    </message>
    <message>
        <source>报警邮件发送失败: </source>
        <translation>Alarm e-mail not sent: </translation>
    </message>
    <message>
        <source>%1封报警邮件未能发送。</source>
        <translation>%1 alarm mails could not be sent.</translation>
    </message>
</context>
<context>
    <name>ToolSqlUp</name>
    <message>
        <source>数据库含有程序不接受的对象：</source>
        <translation>The database holds objects the program does not accept: </translation>
    </message>
    <message>
        <source>无法读取数据库结构：</source>
        <translation>Cannot read the database structure: </translation>
    </message>
    <message>
        <source>触发器 %1</source>
        <translation>trigger %1</translation>
    </message>
    <message>
        <source>视图 %1</source>
        <translation>view %1</translation>
    </message>
    <message>
        <source>索引 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>虚拟表 %1</source>
        <translation>virtual table %1</translation>
    </message>
    <message>
        <source>未知类型“%1”的对象 %2</source>
        <translation>object %2 of unknown type “%1”</translation>
    </message>
    <message>
        <source>数据库来自更新版本的程序（结构版本 %1，本程序为 %2）。</source>
        <translation>The database comes from a newer version of the program (schema version %1; this program: %2).</translation>
    </message>
    <message>
        <source>数据库缺少数据表：</source>
        <translation>The database lacks the tables: </translation>
    </message>
    <message>
        <source>无法建立程序的数据表定义。</source>
        <translation>Cannot build the program&apos;s table definitions.</translation>
    </message>
    <message>
        <source>表 %1 的列与程序不一致</source>
        <translation>The columns of table %1 differ from the program&apos;s</translation>
    </message>
    <message>
        <source>表 %1 的定义与程序不一致</source>
        <translation>The definition of table %1 differs from the program&apos;s</translation>
    </message>
</context>
<context>
    <name>ToolUpdate</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>下载地址为空！</source>
        <translation>The download address is empty!</translation>
    </message>
    <message>
        <source>下载中...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>下载失败！</source>
        <translation>Download failed!</translation>
    </message>
    <message>
        <source>更新文件已下载到：</source>
        <translation>The update file was downloaded to:</translation>
    </message>
    <message>
        <source>服务器没有提供校验值，程序不会自动运行它。</source>
        <translation>The server gave no checksum, so the program does not run it.</translation>
    </message>
    <message>
        <source>下载的更新文件与服务器提供的校验值不符，已删除。</source>
        <translation>The downloaded update file does not match the server&apos;s checksum; it was deleted.</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>新版 %1 已下载并通过校验：</source>
        <translation>Version %1 was downloaded and verified:</translation>
    </message>
    <message>
        <source>是否立即运行安装程序？本软件将退出。</source>
        <translation>Run the installer now? This program will exit.</translation>
    </message>
    <message>
        <source>无法启动安装程序：</source>
        <translation>The installer could not be started:</translation>
    </message>
</context>
<context>
    <name>UpdateClient</name>
    <message>
        <source>服务器连接失败！</source>
        <translation>Connection to the server failed!</translation>
    </message>
    <message>
        <source>更新信息的校验值格式错误。</source>
        <translation>The checksum in the update information is malformed.</translation>
    </message>
    <message>
        <source>当前已是最新版本！</source>
        <translation>This is the latest version!</translation>
    </message>
    <message>
        <source>有新版：</source>
        <translation>New version: </translation>
    </message>
    <message>
        <source>，是否更新？</source>
        <translation>, update now?</translation>
    </message>
    <message>
        <source>更新内容：</source>
        <translation>What&apos;s new:</translation>
    </message>
    <message>
        <source>下载地址不是更新服务器的 https 地址，已拒绝下载：</source>
        <translation>The download address is not an https address of the update server; download refused: </translation>
    </message>
    <message>
        <source>下载地址中的文件名不安全，已拒绝下载：</source>
        <translation>The file name in the download address is unsafe; download refused: </translation>
    </message>
    <message>
        <source>无法读取证书文件：</source>
        <translation>Cannot read the certificate file: </translation>
    </message>
    <message>
        <source>未设置更新服务器（config.ini 的 [Update] 中的 Host）。</source>
        <translation>No update server is set (Host in [Update] of config.ini).</translation>
    </message>
    <message>
        <source>服务器在规定时间内没有应答。</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message>
        <source>已有下载正在进行。</source>
        <translation>A download is already running.</translation>
    </message>
    <message>
        <source>当前软件无写入权限！</source>
        <translation>The program has no permission to write!</translation>
    </message>
    <message>
        <source>写入下载文件失败：</source>
        <translation>Writing the download failed: </translation>
    </message>
    <message>
        <source>服务器答复 HTTP %1。</source>
        <translation>The server answered HTTP %1.</translation>
    </message>
    <message>
        <source>文件不完整：收到 %1 字节，应为 %2 字节。</source>
        <translation>The file is incomplete: %1 bytes received, %2 expected.</translation>
    </message>
    <message>
        <source>安装程序不是下载文件夹中的普通文件，不会运行：</source>
        <translation>The installer is not a regular file in the download folder; it will not be started: </translation>
    </message>
    <message>
        <source>服务器的答复超过 %1 MB，已停止接收。</source>
        <translation>The server&apos;s answer is longer than %1 MB; receiving stopped.</translation>
    </message>
    <message>
        <source>下载文件夹中的同名项不是普通文件（例如符号链接），已拒绝下载：</source>
        <translation>The entry of that name in the download folder is not a regular file (for example a symbolic link); download refused: </translation>
    </message>
    <message>
        <source>安装程序在下载后被更改或替换，不会运行：</source>
        <translation>The installer was changed or replaced after the download; it will not be started: </translation>
    </message>
    <message>
        <source>安装程序的内容与已校验的 SHA-256 校验值不再相符，不会运行：</source>
        <translation>The installer&apos;s content no longer matches the verified SHA-256 checksum; it will not be started: </translation>
    </message>
    <message>
        <source>无法读取安装程序，不会运行：</source>
        <translation>The installer cannot be read; it will not be started: </translation>
    </message>
    <message>
        <source>下载文件在保存时被替换：</source>
        <translation>The downloaded file was replaced while it was being saved: </translation>
    </message>
</context>
<context>
    <name>VerificationMerge</name>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>项目名称</source>
        <translation>Project Name</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>没有匹配的项目可以合并!</source>
        <translation>No project matches this one for a merge!</translation>
    </message>
    <message>
        <source>合并后名称不能为空！</source>
        <translation>Enter a name for the merged project!</translation>
    </message>
    <message>
        <source>数据库连接失败！</source>
        <translation>Database connection failed!</translation>
    </message>
    <message>
        <source>请先选择需要合并的项目！</source>
        <translation>Please select the projects to merge first!</translation>
    </message>
    <message>
        <source>项目名称已存在！</source>
        <translation>The project name already exists!</translation>
    </message>
    <message>
        <source>项目合并失败，数据库未作任何修改！</source>
        <translation>The merge failed; the database was not changed!</translation>
    </message>
</context>
<context>
    <name>VerificationMergeClass</name>
    <message>
        <source>项目合并</source>
        <translation>Merge Projects</translation>
    </message>
    <message>
        <source>合并后名称：</source>
        <translation>Merged name:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VerificationReport</name>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>项目列表</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>时间设置：</source>
        <translation>Time range:</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>分段导出</source>
        <translation>Segmented
Report</translation>
    </message>
    <message>
        <source>报表生成</source>
        <translation>Export
Range</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>查看项目</source>
        <translation>View Project</translation>
    </message>
    <message>
        <source>项目合并</source>
        <translation>Merge Projects</translation>
    </message>
    <message>
        <source>简单导出</source>
        <translation>Simple Export</translation>
    </message>
    <message>
        <source>删除项目</source>
        <translation>Delete Project</translation>
    </message>
    <message>
        <source>当前项目没有采集的数据!</source>
        <translation>The project has no samples!</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project name: </translation>
    </message>
    <message>
        <source>创建时间:</source>
        <translation>Created: </translation>
    </message>
    <message>
        <source>使用的采集设备</source>
        <translation>Collectors used</translation>
    </message>
    <message>
        <source>型号：</source>
        <translation>Models: </translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial numbers: </translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Communication: </translation>
    </message>
    <message>
        <source>IP/COM：</source>
        <translation>IP/COM: </translation>
    </message>
    <message>
        <source>Port/BaudRate：</source>
        <translation>Port/Baud rate: </translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan interval: </translation>
    </message>
    <message>
        <source>扫描速率：</source>
        <translation>Scan rate: </translation>
    </message>
    <message>
        <source>通道数量：</source>
        <translation>Channels: </translation>
    </message>
    <message>
        <source>相关参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>数据采集开始时间：</source>
        <translation>Acquisition started: </translation>
    </message>
    <message>
        <source>通道编号：</source>
        <translation>Channel labels: </translation>
    </message>
    <message>
        <source>通道单位：</source>
        <translation>Channel units: </translation>
    </message>
    <message>
        <source>请先选择需要删除的项目!</source>
        <translation>Please select the project to delete first!</translation>
    </message>
    <message>
        <source>删除数据失败!</source>
        <translation>Deleting the project failed!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>报表生成成功!</source>
        <translation>The report was written!</translation>
    </message>
    <message>
        <source>数据异常，生成报表失败!</source>
        <translation>The report could not be written!</translation>
    </message>
    <message>
        <source>数据导出中，请稍等...</source>
        <translation>Writing the report, please wait...</translation>
    </message>
</context>
<context>
    <name>VerificationReportExcel</name>
    <message>
        <source>工作表“%1”需要%2行，超过了工作表最多%3行的限制，请缩短时间段或加大打印间隔</source>
        <translation>Sheet &quot;%1&quot; needs %2 rows, more than the %3 a sheet holds; shorten the time segments or choose a longer print interval</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Report</translation>
    </message>
    <message>
        <source>打印时间：</source>
        <translation>Printed: </translation>
    </message>
    <message>
        <source>没有可写入报表的采集数据</source>
        <translation>There are no samples to report</translation>
    </message>
    <message>
        <source>首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project:</translation>
    </message>
    <message>
        <source>项目时间:</source>
        <translation>Created:</translation>
    </message>
    <message>
        <source>报告概述:</source>
        <translation>Contents:</translation>
    </message>
    <message>
        <source>设备列表:</source>
        <translation>Collectors:</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>采集方式</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>通道个数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>趋势图:</source>
        <translation>Trend Chart:</translation>
    </message>
    <message>
        <source>没有趋势图图像</source>
        <translation>There is no trend chart image</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start: </translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End: </translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>工作数据表%1</source>
        <translation>Data Table %1</translation>
    </message>
    <message>
        <source>没有选择任何报表页</source>
        <translation>No report table was chosen</translation>
    </message>
</context>
<context>
    <name>VerificationReportExport</name>
    <message>
        <source>报表生成</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>功能表页：</source>
        <translation>Tables:</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data Table</translation>
    </message>
    <message>
        <source>导出格式:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>多段统计</source>
        <translation>Time Segments</translation>
    </message>
    <message>
        <source>统计段数：</source>
        <translation>Segments:</translation>
    </message>
    <message>
        <source>打印间隔：</source>
        <translation>Print interval (s):</translation>
    </message>
    <message>
        <source>时间段：</source>
        <translation>Segment:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remark:</translation>
    </message>
    <message>
        <source>保存路径：</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1横向分析表</source>
        <translation>%1 Across Channels</translation>
    </message>
    <message>
        <source>%1竖向分析表</source>
        <translation>%1 Per Channel</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>路径设置错误!</source>
        <translation>Invalid file name!</translation>
    </message>
    <message>
        <source>备注信息不能为空!</source>
        <translation>Every segment needs a remark!</translation>
    </message>
    <message>
        <source>开始时间小于开始采集时间!</source>
        <translation>The start lies before the first sample!</translation>
    </message>
    <message>
        <source>结束时间大于结束采集时间!</source>
        <translation>The end lies after the last sample!</translation>
    </message>
    <message>
        <source>分段时间错误!</source>
        <translation>The segment times are out of order!</translation>
    </message>
    <message>
        <source>采集间隔设置错误!</source>
        <translation>The print interval must be a whole multiple of the scan interval!</translation>
    </message>
</context>
<context>
    <name>VerificationReportPDF</name>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>无法创建PDF文件：%1</source>
        <translation>Cannot create the PDF file: %1</translation>
    </message>
    <message>
        <source>无法添加PDF页面</source>
        <translation>Cannot add a PDF page</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Report</translation>
    </message>
    <message>
        <source>打印时间：</source>
        <translation>Printed: </translation>
    </message>
    <message>
        <source>第%1页,共%2页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>PDF文件未打开</source>
        <translation>The PDF file is not open</translation>
    </message>
    <message>
        <source>没有可写入报表的采集数据</source>
        <translation>There are no samples to report</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project: </translation>
    </message>
    <message>
        <source>项目时间:</source>
        <translation>Created: </translation>
    </message>
    <message>
        <source>报告概述:</source>
        <translation>Contents:</translation>
    </message>
    <message>
        <source>设备列表:</source>
        <translation>Collectors:</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>采集方式</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>通道个数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>时间段没有开始时间</source>
        <translation>A segment has no start time</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start: </translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End: </translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>没有选择任何报表页</source>
        <translation>No report table was chosen</translation>
    </message>
    <message>
        <source>没有趋势图图像</source>
        <translation>There is no trend chart image</translation>
    </message>
</context>
<context>
    <name>ViewLog</name>
    <message>
        <source>ViewLog</source>
        <translation>Notification Log</translation>
    </message>
    <message>
        <source>起始日期：</source>
        <translation>Start date:</translation>
    </message>
    <message>
        <source>结束日期：</source>
        <translation>End date:</translation>
    </message>
    <message>
        <source>操作类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>操作时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>操作类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除通知？</source>
        <translation>Delete the notifications?</translation>
    </message>
    <message>
        <source>删除通知失败，通知未被删除！</source>
        <translation>Deleting the notifications failed; no notification was deleted!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>保存失败！</source>
        <translation>Saving failed!</translation>
    </message>
    <message>
        <source>保存成功！</source>
        <translation>Saved successfully!</translation>
    </message>
    <message>
        <source>无法写入文件：</source>
        <translation>Cannot write the file: </translation>
    </message>
    <message>
        <source>无法创建PDF文件：</source>
        <translation>Cannot create the PDF file: </translation>
    </message>
    <message>
        <source>警告信息</source>
        <translation>Warning Messages</translation>
    </message>
    <message>
        <source>操作说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>已存在，是否替换？</source>
        <translation> already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>Xlsx::Reader</name>
    <message>
        <source>文件不存在：%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>不是文件：%1</source>
        <translation>Not a file: %1</translation>
    </message>
    <message>
        <source>不是有效的工作簿：%1</source>
        <translation>Not a valid workbook: %1</translation>
    </message>
    <message>
        <source>无法打开工作簿 %1：%2</source>
        <translation>Cannot open workbook %1: %2</translation>
    </message>
    <message>
        <source>不是有效的工作簿：%1（缺少 %2）</source>
        <translation>Not a valid workbook: %1 (%2 is missing)</translation>
    </message>
    <message>
        <source>工作簿内容过大或已损坏：%1（%2）</source>
        <translation>Workbook too large or damaged: %1 (%2)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（%2：%3）</source>
        <translation>Workbook damaged: %1 (%2: %3)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（%2）</source>
        <translation>Workbook damaged: %1 (%2)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（工作表 %2 无内容）</source>
        <translation>Workbook damaged: %1 (sheet %2 has no content)</translation>
    </message>
    <message>
        <source>工作簿中没有工作表：%1</source>
        <translation>The workbook has no sheet: %1</translation>
    </message>
    <message>
        <source>工作簿未打开</source>
        <translation>No workbook is open</translation>
    </message>
    <message>
        <source>找不到工作表：%1</source>
        <translation>Sheet not found: %1</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（第%2行）</source>
        <translation>Workbook damaged: %1 (row %2)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（单元格 %2）</source>
        <translation>Workbook damaged: %1 (cell %2)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（单元格 %2 的文本不存在）</source>
        <translation>Workbook damaged: %1 (the text of cell %2 is missing)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（合并区域 %2）</source>
        <translation>Workbook damaged: %1 (merged range %2)</translation>
    </message>
    <message>
        <source>不是有效的工作簿：%1（包含 %2 个部件）</source>
        <translation>Not a valid workbook: %1 (it holds %2 parts)</translation>
    </message>
    <message>
        <source>工作簿内容过多：%1（所需内容解压后超过 %2 MB）</source>
        <translation>Workbook too large: %1 (what is needed takes more than %2 MB unpacked)</translation>
    </message>
    <message>
        <source>工作簿已损坏：%1（第%2行排在第%3行之后）</source>
        <translation>Workbook damaged: %1 (row %2 comes after row %3)</translation>
    </message>
</context>
<context>
    <name>Xlsx::Writer</name>
    <message>
        <source>无法创建工作簿：内存不足</source>
        <translation>Cannot create the workbook: out of memory</translation>
    </message>
    <message>
        <source>工作表名称不能为空</source>
        <translation>The sheet name must not be empty</translation>
    </message>
    <message>
        <source>工作表名称超过31个字符：%1</source>
        <translation>The sheet name is longer than 31 characters: %1</translation>
    </message>
    <message>
        <source>工作表名称不能含有 []:*?/\ 中的字符：%1</source>
        <translation>The sheet name must not contain any of []:*?/\: %1</translation>
    </message>
    <message>
        <source>工作表名称不能以单引号开头或结尾：%1</source>
        <translation>The sheet name must not begin or end with an apostrophe: %1</translation>
    </message>
    <message>
        <source>工作簿已保存，不能再添加工作表</source>
        <translation>The workbook has been saved; no sheet can be added</translation>
    </message>
    <message>
        <source>工作表名称已存在：%1</source>
        <translation>The sheet name is already used: %1</translation>
    </message>
    <message>
        <source>无法添加工作表：%1</source>
        <translation>Cannot add the sheet: %1</translation>
    </message>
    <message>
        <source>找不到工作表：%1</source>
        <translation>Sheet not found: %1</translation>
    </message>
    <message>
        <source>无法创建单元格格式：内存不足</source>
        <translation>Cannot create the cell format: out of memory</translation>
    </message>
    <message>
        <source>工作簿已保存，不能再写入</source>
        <translation>The workbook has been saved; nothing more can be written</translation>
    </message>
    <message>
        <source>没有可写入的工作表</source>
        <translation>There is no sheet to write to</translation>
    </message>
    <message>
        <source>单元格超出工作表范围：第%1行第%2列</source>
        <translation>Cell outside the sheet: row %1, column %2</translation>
    </message>
    <message>
        <source>未知的单元格格式：%1</source>
        <translation>Unknown cell format: %1</translation>
    </message>
    <message>
        <source>文本超过32767个字符：%1</source>
        <translation>Text longer than 32767 characters: %1</translation>
    </message>
    <message>
        <source>无法写入单元格 %1：%2</source>
        <translation>Cannot write cell %1: %2</translation>
    </message>
    <message>
        <source>数值无效（非数字或无穷大）：%1</source>
        <translation>Invalid number (not a number or infinite): %1</translation>
    </message>
    <message>
        <source>合并区域无效：第%1行第%2列至第%3行第%4列</source>
        <translation>Invalid merged range: row %1, column %2 to row %3, column %4</translation>
    </message>
    <message>
        <source>合并区域 %1 与已合并的 %2 重叠</source>
        <translation>The merged range %1 overlaps the merged range %2</translation>
    </message>
    <message>
        <source>无法合并 %1：%2</source>
        <translation>Cannot merge %1: %2</translation>
    </message>
    <message>
        <source>无法设置第%1列：%2</source>
        <translation>Cannot set column %1: %2</translation>
    </message>
    <message>
        <source>列范围无效：%1至%2</source>
        <translation>Invalid column range: %1 to %2</translation>
    </message>
    <message>
        <source>列宽无效：%1</source>
        <translation>Invalid column width: %1</translation>
    </message>
    <message>
        <source>行高无效：%1</source>
        <translation>Invalid row height: %1</translation>
    </message>
    <message>
        <source>无法设置第%1行：%2</source>
        <translation>Cannot set row %1: %2</translation>
    </message>
    <message>
        <source>无法插入图片到 %1：%2</source>
        <translation>Cannot insert the picture at %1: %2</translation>
    </message>
    <message>
        <source>图片不是有效的PNG图像：%1</source>
        <translation>The picture is not a valid PNG image: %1</translation>
    </message>
    <message>
        <source>图片缩放比例无效：%1 x %2</source>
        <translation>Invalid picture scale: %1 x %2</translation>
    </message>
    <message>
        <source>图片尺寸无效：%1 x %2</source>
        <translation>Invalid picture size: %1 x %2</translation>
    </message>
    <message>
        <source>工作簿已保存或已失效，不能再次保存</source>
        <translation>The workbook has already been saved or is no longer usable; it cannot be saved again</translation>
    </message>
    <message>
        <source>工作簿内容不完整，未保存：%1</source>
        <translation>The workbook is incomplete and was not saved: %1</translation>
    </message>
    <message>
        <source>未指定文件名</source>
        <translation>No file name given</translation>
    </message>
    <message>
        <source>文件夹不存在：%1</source>
        <translation>Folder not found: %1</translation>
    </message>
    <message>
        <source>无法写入文件：%1 是文件夹</source>
        <translation>Cannot write the file: %1 is a folder</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1：%2</source>
        <translation>Cannot write to the folder %1: %2</translation>
    </message>
    <message>
        <source>无法在文件夹 %1 中创建临时文件</source>
        <translation>Cannot create a temporary file in the folder %1</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
</context>
</TS>
