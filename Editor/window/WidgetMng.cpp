/*
 * Builds an editor window from a form file, keeps its address tables, caption, icon and placement,
 * and takes it down again. The constructors call resetState first, because it creates the helper
 * objects that later calls use; they then split the path, register with the core and load the form
 * through loadForm. loadForm sends each control through setupWidget and prepareWidget, puts the
 * form into a scroll area and restores or chooses its position. The window and form pointers stay
 * null when no form was loaded, so code that uses them has to test them. The path fields set by
 * the constructors decide the caption, the template addresses and which requests isEditorFor
 * accepts.
 */
#include "WidgetMng.h"

#include "FormBackground.h"
#include "FormEditInput.h"
#include "FormSelection.h"
#include "FormTabOrder.h"
#include "ParameterWrites.h"
#include "WindowMeters.h"
#include "WindowParameterLinks.h"

#include "BuriedWidget.h"
#include "CommandHistory.h"
#include "CustomRangeControl.h"
#include "DevDesc.h"
#include "EditorLog.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "MetaDataBase.h"
#include "SafeXml.h"
#include "NamedAddress.h"
#include "SnapMng.h"
#include "WidgetFactory.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QGuiApplication>
#include <QScreen>
#include <QDomElement>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

// What a window manager's frame and title bar take of the screen, at most.
constexpr int kFrameAllowance = 16;
constexpr int kTitleAllowance = 48;

// A component editor is not listed, since caption builds its whole text itself; kinds without a
// prefix get an empty string, not null.
const char* captionPrefix(int kind)
{
    switch (kind) {
    case EDITOR_AMP_DETAIL:
    case EDITOR_AMP_CH:
        return "Device Detail - ";
    case EDITOR_GP_DETAIL:
    case EDITOR_GP_CH:
        return "Group Detail - ";
    case EDITOR_AMP_SGPR:
        return "Signal Path - ";
    case EDITOR_CCPANEL:
        return kPanelCaptionPrefix;
    default:
        return "";
    }
}

} // namespace

// Returns one channel's name from the slash-separated label of the first ampSetupChLabel entry:
// for "In A/In B/Out", channel 2 gives "In B". A channel beyond the last label gives an empty
// string.
QString CWidgetMng::channelLabelOf(const QString& descriptionPath, int channel)
{
    // The limits the description's own reader keeps.
    QDomDocument document;
    // Channels count from 1. Without this test channel 0 would ask for section -1, which QString
    // counts from the right, and get the last label.
    if (channel < 1 || !readXmlFile(descriptionPath, document))
        return QString();
    const QDomNodeList prms = document.elementsByTagName(QStringLiteral("Prm"));
    for (int i = 0; i < prms.size(); ++i) {
        const QDomElement prm = prms.at(i).toElement();
        if (prm.attribute(QStringLiteral("id")) == QLatin1String("ampSetupChLabel"))
            return prm.attribute(QStringLiteral("label")).section(QLatin1Char('/'), channel - 1, channel - 1);
    }
    return QString();
}

// -1 stands for no usable type: no description file, no ui_type attribute, or a value that is not
// a number. In the last two cases ok is still false at the end.
int CWidgetMng::readUiType(const QString& model)
{
    const QString path = deviceFilePath(model);
    if (path.isEmpty())
        return -1;
    DevDesc desc;
    desc.load(path);
    QString text;
    bool ok = false;
    const int uiType = desc.devAttribute(QStringLiteral("ui_type"), text) ? text.toInt(&ok) : 0;
    return ok ? uiType : -1;
}

// The device is found by the first two parts of the path and the restriction by parts 2 and 3
// joined with a slash. A missing core, record, file or entry gives 0, meaning no flags.
int CWidgetMng::componentLinkFlags(const QString& cptPath) const
{
    KXAmpInfo amp;
    if (!m_core || !m_core->getAmp(pathHead(2, cptPath), amp.record()))
        return 0;
    const QString path = deviceFilePath(wideToString(amp.record()->desc));
    if (path.isEmpty())
        return 0;
    DevDesc desc;
    desc.load(path);
    return desc.cptLinkRestrictions().value(pathPart(cptPath, 2) + QLatin1Char('/') + pathPart(cptPath, 3));
}

CWidgetMng::CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXCCPANEL& panel, EDITOR_TYPE kind)
    : m_core(core), m_editorType(kind), m_path(path)
{
    // Has to come first: the calls below rely on the helper objects made there.
    resetState();
    m_deviceKey = firstPathPart(path);
    m_areaKey = m_deviceKey;
    const QString panelId = guidToString(panel.id);
    QString file;
    // The identifier becomes part of a file path, so it is used only when it is a plain file name.
    // Otherwise file stays empty and a shipped template is taken.
    if (isPlainFileName(panelId))
        file = projectFormFolder() + QStringLiteral("CCPanel/%1.ui").arg(panelId);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        QString name = QStringLiteral("CCPanel");
        if (pathPartCount(path) > 3) {
            // The two lowest bits choose the template: 5 has bit 1 set and gives
            // CCPanelSimpleAll1, while 4 has neither and gives CCPanelSimple.
            const int groups = pathPart(path, 2).toInt();
            name = (groups & 3) ? QStringLiteral("CCPanelSimpleAll1") : QStringLiteral("CCPanelSimple");
        }
        file = shippedFormFolder() + QStringLiteral("CCPanel/%1.ui").arg(name);
    }
    // From here m_path holds only the first two parts, or the whole path if it is shorter. The
    // code below that needs the later parts reads the path argument instead.
    m_path = pathHead(2, path);
    if (m_path.isEmpty())
        m_path = path;
    m_name = wideToString(panel.label);
    if (m_core)
        m_core->addWindow(this);
    loadForm(file);
    // A template made for an item that offers no mute or standby of all
    // channels loses those controls.
    removeGroupControls(pathPartCount(path) > 3 ? pathPart(path, 2).toInt() : -1);
    // The panel the logged-on user has as his own opens full screen.
    if (m_core && m_window) {
        tagKXCUR cur{};
        cur.flags = 8;
        const bool haveUser = m_core->getCur(QString(), &cur);
        // The identifier is copied out before the record is freed, and the record is freed even
        // when getCur failed.
        const QString user = guidToString(cur.user.id);
        freeCurRecord(&cur);
        KXCCPanelInfo own;
        // The test against GUID_NULL keeps a panel without an identifier from matching a user who
        // has no panel of his own.
        if (haveUser && m_core->getUserCCPanel(appendPath(user, m_deviceKey), own.record())
            && own.record()->id != GUID_NULL && own.record()->id == panel.id)
            setFullScreen(true);
    }
}

CWidgetMng::CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXAMP& amp, EDITOR_TYPE kind)
    : m_core(core), m_editorType(kind), m_path(path)
{
    resetState();
    const QString model = wideToString(amp.desc);
    // For a channel window the last part of the path is the channel: 5/2/3 becomes m_path 5/2 and
    // channel 3. A last part that is not a number gives channel 0 and no label.
    if (kind == EDITOR_AMP_CH) {
        m_channel = lastPathPart(path).toInt();
        m_path = removeLastPathPart(path);
        m_channelLabel = channelLabelOf(deviceFilePath(model), m_channel);
    } else {
        QString head;
        QString tail;
        // The path is cut after two parts: 5/2/7/4 gives m_path 5/2 and m_subPath 7/4. If it
        // cannot be split, m_path keeps the whole path from the initializer.
        if (splitPath(2, path, head, tail)) {
            m_path = head;
            m_subPath = pathHead(2, tail);
        }
    }
    m_ampNumber = amp.no;
    m_ampLabel = wideToString(amp.label);
    m_name = m_ampLabel;
    if (m_core) {
        tagKXCUR cur{};
        cur.flags = 16;
        if (m_core->getCur(m_path, &cur))
            m_currentScene = wideToString(cur.scn.label);
        freeCurRecord(&cur);
        readDevice(firstPathPart(m_path));
    }
    // The model names the form unless a component or a channel changes it below.
    QString form = model;
    QString folder;
    switch (kind) {
    case EDITOR_AMP_DETAIL:
        if (!m_subPath.isEmpty() && m_core) {
            KXCptInfo component;
            // A component that is found brings its own form, and m_componentForm then makes
            // caption and isEditorFor treat the window as that component's. If it is not found,
            // the device's form is loaded.
            if (m_core->getCpt(m_path + QLatin1Char('/') + m_subPath, component)) {
                form = wideToString(component.record()->name);
                m_componentForm = true;
                m_componentLabel = wideToString(component.record()->label);
            }
        }
        folder = QStringLiteral("Amp");
        break;
    case EDITOR_AMP_CH:
        form += QStringLiteral("_%1").arg(m_channel);
        folder = QStringLiteral("AmpCh");
        break;
    case EDITOR_AMP_SGPR:
        folder = QStringLiteral("SignalPath");
        break;
    default:
        // Reads the path argument, because m_path has already been cut to two parts.
        folder = QStringLiteral("AmpSimple/") + pathPart(path, 2);
        break;
    }
    if (m_core)
        m_core->addWindow(this);
    // The model, the component's form and the simple view's folder come from
    // the project: each must be one plain name, or there is no form.
    const QString last = folder.section(QLatin1Char('/'), -1);
    // Only the last folder part needs checking; what stands before it is a literal. If a name is
    // refused, loadForm is not called, and the window exists without a form.
    if (isPlainFileName(form) && isPlainFileName(last))
        loadForm(shippedFormFolder() + folder + QLatin1Char('/') + form + QStringLiteral(".ui"));
}

CWidgetMng::~CWidgetMng()
{
    // The form's controls report their own destruction through the filter.
    m_destroying = true;
    // The links are released and the meter request withdrawn while the helpers and the core can
    // still be used. Both are skipped if closing had already begun.
    if (!m_closing) {
        releaseLinkedWidgets();
        m_meters->setMeterRequest(false);
    }
    m_closing = true;
    m_tabOrder->clearOrderIndicators();
    m_meters->stopTimer();
    if (m_core)
        m_core->removeWindow(this);
    // Deleting the frame would delete the window as its child, so the window is taken out first
    // and then deleted on its own.
    if (m_fullScreenFrame && m_window) {
        m_window->setParent(nullptr);
        m_window->move(m_normalPos);
    }
    delete m_fullScreenFrame.data();
    // The form lies inside the scroll area and goes with it.
    delete m_window.data();
}

// Creates the helpers, each holding a reference to this window, and sets the flags for a window
// that is still loading. It needs no core, since the callbacks below test for one when they are
// called.
void CWidgetMng::resetState()
{
    m_formSelection = std::make_unique<FormSelection>(*this);
    m_editInput = std::make_unique<FormEditInput>(*this);
    m_parameterLinks = std::make_unique<WindowParameterLinks>(*this);
    m_meters = std::make_unique<WindowMeters>(*this);
    m_tabOrder = std::make_unique<FormTabOrder>(*this);
    m_background = std::make_unique<FormBackground>(*this);
    m_writes = std::make_unique<ParameterWrites>(*this);
    m_copies = std::make_unique<ElementCopies>(
        [this](const QString& memoryPath, tagKXPRM* record) { return m_core && m_core->getPrm(memoryPath, record); },
        [this](const QString& elementPath, QString* name) {
            // Reads only the element's name. Without a core or a record it returns false and
            // leaves *name untouched.
            KXElmInfo element;
            if (!m_core || !m_core->getElm(elementPath, element))
                return false;
            *name = wideToString(element.record()->name);
            return true;
        });
    m_closing = false;
    // Stays 1 until loadForm succeeds; a failed load does not reset it.
    m_loading = 1;
    startCommandHistory();
}

QString CWidgetMng::shippedFormFolder()
{
    // Callers append folder names directly to the result, so it has to end with a slash.
    return CKXEditorMngCore::formsFolder();
}

QString CWidgetMng::projectFormFolder() const
{
    const QString folder = m_core ? m_core->dataFolder() : QString();
    // An empty data folder must not turn into "/UI/", which would point to the root of the file
    // system.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/UI/");
}

// Tells whether an open window already serves a request. The kinds compare differently because the
// constructors cut the path: what they split off is put back here before comparing.
bool CWidgetMng::isEditorFor(const QString& path, int kind) const
{
    if (kind != m_editorType)
        return false;
    switch (kind) {
    case EDITOR_GP_DETAIL:
    case EDITOR_GP_CH:
    case EDITOR_AMP_SGPR:
    case EDITOR_CCPANEL:
        return path == m_path;
    case EDITOR_CPT:
        // A path of four parts is compared with the first four of m_path, so a window whose path
        // goes deeper still answers for its component. Any other length has to match exactly.
        return pathPartCount(path) == 4 ? path == pathHead(4, m_path) : path == m_path;
    case EDITOR_AMP_SIMPLE:
        // A simple view does not claim any path.
        return false;
    case EDITOR_AMP_CH:
        // The reverse of the split in the constructor: m_path 5/2 with channel 3 answers to 5/2/3.
        return path == m_path + QStringLiteral("/%1").arg(m_channel);
    default:
        return path == (m_componentForm ? m_path + QLatin1Char('/') + m_subPath : m_path);
    }
}

// ---- form -----------------------------------------------------------------------------------------

bool CWidgetMng::loadForm(const QString& file)
{
    m_formFile = file;
    // The text describes the latest load only, so an earlier failure must not remain.
    m_formFailure.clear();
    QString why;
    QWidget* form = CWidgetFactory::loadFile(this, file, this, nullptr, nullptr, &why);
    if (!form) {
        // Not every model has a form for every view; one that is there and
        // cannot be read is a damaged installation, which the user is told of.
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            // QFileInfo::exists follows a link and is false when its target is missing. The extra
            // isSymLink test makes such a link count as a form that cannot be read, not as one
            // that was not supplied.
            m_formFailure = tr("The form %1 cannot be read: %2").arg(QDir::toNativeSeparators(file), why);
            qCWarning(lcEditor).noquote() << "the form" << file << "cannot be read:" << why;
        } else {
            qCInfo(lcEditor).noquote() << "no form" << file;
        }
        // As a failed open leaves the user with the windows he had, no
        // half-shown set of windows is left either.
        if (m_core)
            m_core->closeEditors();
        return false;
    }
    // Set before the controls are walked, because makeNameUnique searches the children of
    // m_formWidget.
    m_formWidget = form;
    setupWidget(form);
    if (m_core)
        m_core->getSolo(m_deviceKey, &m_soloInfo);
    // A panel fills m_addressMap directly. A group window collects in scratch and replaces the
    // table after the loop, and for the remaining kinds prepareWidget adds nothing to the map.
    QMap<QString, QString> scratch;
    QMap<QString, QString>& map = m_editorType == EDITOR_CCPANEL ? m_addressMap : scratch;
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        setupWidget(widget);
        prepareWidget(widget, map);
    }
    if (m_editorType == EDITOR_GP_DETAIL || m_editorType == EDITOR_GP_CH)
        m_addressMap = scratch;

    form->setAutoFillBackground(false);
    // Fixes the present size as the upper limit, so the form cannot be stretched.
    form->setMaximumSize(form->size());
    form->installEventFilter(this);
    // Only a custom panel accepts dropped controls.
    form->setAcceptDrops(m_editorType == EDITOR_CCPANEL);

    m_window = new QScrollArea;
    // windowSizeFor counts the form and the scroll bars only; a frame would take room that it does
    // not allow for.
    m_window->setFrameStyle(0);
    // The form keeps its own size: a window smaller than the form scrolls
    // to every control instead of squeezing the form to the window.
    m_window->setWidgetResizable(false);
    m_window->setMinimumSize(200, 50);
    // Sized and laid out before it takes the form: a scroll area that is not
    // shown yet keeps the viewport of its first size, takes its scroll ranges
    // from that, and decides its bars from those ranges when it opens, so a
    // form wider than that first size would open with a sideways bar in a
    // window as wide as the form.
    fitWindowToForm();
    // Sent and not posted, so that the viewport has its new size before setWidget takes the form.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_window, &layout);
    m_window->setWidget(form);

    // The key has to exist before storedGeometry looks the window up by it.
    computeWindowKey();
    WindowGeometry stored;
    // A window new to the project opens clear of the main window's menus
    // and buttons, not at the screen's corner where they stand.
    if (!m_core || !m_core->storedGeometry(m_windowKey, stored) || !applyGeometry(stored))
        WindowPlacement::placeClearOf(m_window, WindowPlacement::shownStrip());
    updateCaption();
    updateWindowIcon();
    m_window->installEventFilter(this);
    emit setImageDir(QString());
    emit setWidgetSettingDir(shippedFormFolder());
    refreshAllWidgets();
    // Reached only after a complete load; the early return above leaves the window marked as
    // loading.
    m_loading = 0;
    return true;
}

// The steps depend on each other: the template may set the address that namedAddressOf reads
// afterwards. A control without an address has nothing to connect, which counts as success.
bool CWidgetMng::prepareWidget(QWidget* widget, QMap<QString, QString>& map)
{
    if (m_editorType == EDITOR_GP_DETAIL || m_editorType == EDITOR_GP_CH || m_editorType == EDITOR_CCPANEL)
        setupTemplateWidget(widget, map);
    setupWidgetProperties(widget);
    const QString address = namedAddressOf(widget);
    return address.isEmpty() ? true : connectValueSignals(address, widget);
}

void CWidgetMng::setupWidgetProperties(QWidget* widget)
{
    if (m_editorType != EDITOR_CCPANEL) {
        if (widget->property("groupID").isValid()) {
            // The value from the form file is overwritten with this window's path without its
            // first part, and the property is marked as changed.
            widget->setProperty("groupID", removeFirstPathPart(m_path));
            MetaDataBase::setPropertyChanged(widget, QStringLiteral("groupID"));
        }
    } else if (widget->inherits("KXEBaseEditBox")) {
        makeNameUnique(widget);
    }
    // The class name is compared exactly, so a class derived from KXELibraryArea would still get
    // the filter, unlike the inherits test above.
    if (qstrcmp(widget->metaObject()->className(), "KXELibraryArea") != 0)
        widget->installEventFilter(this);
    // An alert meter starts with an empty list, whatever the form file holds.
    if (qstrcmp(widget->metaObject()->className(), "KXEAlertMeter") == 0)
        widget->setProperty("prmInfoList", QStringList());
}

// Adds a counter that starts at 2 until no other control of the form has the name. With Edit and
// Edit_2 taken, a second Edit becomes Edit_3. The property is marked as changed only if the name
// really changed.
void CWidgetMng::makeNameUnique(QWidget* widget)
{
    if (!m_formWidget)
        return;
    const QString original = widget->objectName();
    QString candidate = original;
    int n = 2;
    const QList<QWidget*> all = m_formWidget->findChildren<QWidget*>();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i] != widget && all[i]->objectName() == candidate) {
            candidate = QStringLiteral("%1_%2").arg(original).arg(n++);
            // The new candidate may equal a name already passed, so the search starts over; the
            // loop's increment turns -1 into 0.
            i = -1;
        }
    }
    if (candidate != original) {
        widget->setObjectName(candidate);
        MetaDataBase::setPropertyChanged(widget, QStringLiteral("name"));
    }
}

// ---- address registry -------------------------------------------------------------------------------

void CWidgetMng::registerNamedAddress(const QString& address, QWidget* widget)
{
    // A control is entered once per address, however often it is registered. Entries of destroyed
    // controls stay as null pointers, which the readers skip.
    auto add = [this, widget](const QString& a) {
        QList<QPointer<QWidget>>& list = m_addressRegistry[a];
        if (!list.contains(widget))
            list.append(widget);
    };
    // Fields 3 and 4 of a range are inclusive upper limits: 1 and 2 register 2 x 3 = 6 addresses,
    // each with -1 as its last field. The range text itself is not registered, nor is a second
    // address of the control.
    if (isRangeAddress(address)) {
        const int c = addressNumber(address, 3);
        const int d = addressNumber(address, 4);
        for (int i = 0; i <= c; ++i) {
            for (int j = 0; j <= d; ++j)
                add(QStringLiteral("_%1_%2_%3_%4_%5_")
                        .arg(addressSection(address, 1))
                        .arg(addressNumber(address, 2))
                        .arg(i)
                        .arg(j)
                        .arg(-1));
        }
        return;
    }
    add(address);
    QList<int> sub;
    // The second address shares the first field with the main one and takes the other four from
    // the property: field 4 with 7, 0, 1 and -1 gives _4_7_0_1_-1_. It is ignored unless four
    // numbers can be read.
    if (scanAddress(widget->property("subNamedAddress").toString(), 4, &sub))
        add(QStringLiteral("_%1_%2_%3_%4_%5_")
                .arg(addressNumber(address, 1))
                .arg(sub[0])
                .arg(sub[1])
                .arg(sub[2])
                .arg(sub[3]));
}

// With create set, an unknown address is entered with an empty list, so it is known from then on,
// but the result of this call is still empty.
QList<QWidget*> CWidgetMng::widgetsAt(const QString& address, bool create)
{
    auto it = m_addressRegistry.find(address);
    if (it == m_addressRegistry.end()) {
        if (create)
            m_addressRegistry.insert(address, {});
        return {};
    }
    QList<QWidget*> result;
    for (const QPointer<QWidget>& widget : *it) {
        if (widget)
            result.append(widget);
    }
    return result;
}

bool CWidgetMng::hasTemplateNamedID(const QWidget* widget)
{
    return widget && !widget->property("templateNamedID").toString().isEmpty();
}

// Searches by value and returns the key as a number, or -1 if the path is missing. If two keys
// hold the same path, the first in text order wins, so "10" comes before "2".
int CWidgetMng::findAddressIndex(const QString& path, const QMap<QString, QString>& map)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value() == path)
            return it.key().toInt();
    }
    return -1;
}

bool CWidgetMng::isDead(const QWidget* widget) const
{
    return isBuriedWidget(widget);
}

// True for an unknown address as well as for one whose controls are all destroyed or buried; a
// single live control makes it false.
bool CWidgetMng::isAddressUnshown(const QString& address) const
{
    const auto it = m_addressRegistry.constFind(address);
    if (it == m_addressRegistry.constEnd())
        return true;
    for (const QPointer<QWidget>& widget : *it) {
        if (widget && !isDead(widget))
            return false;
    }
    return true;
}

void CWidgetMng::refreshScenes()
{
    emit updateSceneStore();
    emit updateSceneRecall();
}

// ---- window -----------------------------------------------------------------------------------------

QString CWidgetMng::caption() const
{
    QString prefix = QString::fromLatin1(captionPrefix(m_editorType));
    // Two upper-case hex digits, padded with a zero: device 10 appears as 0A.
    const QString hex = QStringLiteral("%1").arg(m_deviceNumber, 2, 16, QLatin1Char('0')).toUpper();
    switch (m_editorType) {
    case EDITOR_AMP_DETAIL:
    case EDITOR_AMP_CH:
    case EDITOR_AMP_SGPR: {
        QString text;
        // Numbers count from 1 here but are shown from 0, and 0 means there is no number, which
        // shows the device alone. Device 10 "Rack" with number 3 "Left" reads 10(0Ah):Rack -
        // 2(02h):Left.
        if (m_ampNumber != 0) {
            text = QStringLiteral("%1(%2h):%3 - %4(%5h):%6")
                       .arg(m_deviceNumber)
                       .arg(hex, m_deviceLabel)
                       .arg(m_ampNumber - 1)
                       .arg(QStringLiteral("%1").arg(m_ampNumber - 1, 2, 16, QLatin1Char('0')).toUpper(), m_ampLabel);
        } else {
            text = QStringLiteral("%1(%2h):%3").arg(m_deviceNumber).arg(hex, m_deviceLabel);
        }
        if (m_editorType == EDITOR_AMP_CH && !m_channelLabel.isEmpty())
            text += QStringLiteral("- %1").arg(m_channelLabel);
        // The component's label takes the place of the general prefix.
        if (m_componentForm)
            prefix = QStringLiteral("%1 - ").arg(m_componentLabel);
        return prefix + text;
    }
    case EDITOR_CPT:
        return QStringLiteral("%1 - %2(%3h):%4").arg(m_name).arg(m_deviceNumber).arg(hex, m_deviceLabel);
    default:
        return prefix + m_name;
    }
}

void CWidgetMng::updateCaption()
{
    if (m_window)
        m_window->setWindowTitle(caption());
    // Group windows also pass their names on to the controls, so both stay in step with the
    // caption.
    if (m_editorType == EDITOR_GP_DETAIL || m_editorType == EDITOR_GP_CH)
        emit setGroupName(m_groupNames);
}

void CWidgetMng::windowGeometry(WindowGeometry* geometry) const
{
    if (!m_window) {
        *geometry = WindowGeometry();
        return;
    }
    // The edges are those of a QRect, where right is left + width - 1. applyGeometry relies on the
    // same convention.
    const QRect r = WindowPlacement::storedGeometry(m_window);
    geometry->left = r.left();
    geometry->top = r.top();
    geometry->right = r.right();
    geometry->bottom = r.bottom();
    geometry->scrollX = m_window->horizontalScrollBar()->value();
    geometry->scrollY = m_window->verticalScrollBar()->value();
}

bool CWidgetMng::applyGeometry(const WindowGeometry& geometry)
{
    // Right = left - 1 together with bottom = top - 1 is how a QRect of no size looks, so nothing
    // was stored. The false result makes loadForm choose a place.
    if (!m_window || (geometry.right == geometry.left - 1 && geometry.bottom == geometry.top - 1))
        return false;
    QRect r(QPoint(geometry.left, geometry.top), QPoint(geometry.right, geometry.bottom));
    // Only the corner is moved onto a monitor; the stored size is kept.
    r.moveTopLeft(clampToMonitor(r.topLeft()));
    WindowPlacement::setStoredGeometry(m_window, r);
    // Set after the size, because the bars clip a value to ranges that depend on it.
    m_window->horizontalScrollBar()->setValue(geometry.scrollX);
    m_window->verticalScrollBar()->setValue(geometry.scrollY);
    return true;
}

QSize CWidgetMng::availableWindowSize()
{
    if (!QGuiApplication::primaryScreen())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The room below the main window, where a new window opens, less the
    // title bar and the frame that the window manager adds.
    const QSize room = WindowPlacement::areaClearOf(WindowPlacement::shownStrip()).size();
    // A room of 1000 x 700 leaves 984 x 652. The last step keeps a very small room from giving a
    // negative size.
    return (room - QSize(kFrameAllowance, kTitleAllowance)).expandedTo(QSize(0, 0));
}

QSize CWidgetMng::windowSizeFor(const QSize& form, const QSize& room) const
{
    // A scroll bar takes its room beside the form, not from it: a window cut
    // in one direction is as much larger in the other as that direction's
    // bar, which may in turn cut it there.
    const int bar = m_window ? m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // Height is tested twice, because a horizontal bar may be what makes it too small. With a bar
    // of 16 and room for 1000 x 500, a form of 800 x 600 gives 816 x 500, and one of 1100 x 490
    // needs both bars and gives 1000 x 500.
    bool vertical = form.height() > room.height();
    const bool horizontal = form.width() + (vertical ? bar : 0) > room.width();
    vertical = vertical || form.height() + (horizontal ? bar : 0) > room.height();
    return QSize(qMin(form.width() + (vertical ? bar : 0), room.width()),
                 qMin(form.height() + (horizontal ? bar : 0), room.height()));
}

void CWidgetMng::fitWindowToForm()
{
    if (!m_window || !m_formWidget)
        return;
    const QSize form = m_formWidget->size();
    const QSize size = windowSizeFor(form, availableWindowSize());
    // Never larger than the form, except by the bars a smaller window needs.
    m_window->setMaximumSize(size.expandedTo(form));
    // Asks for at least the minimum set in loadForm, even if the form is smaller.
    m_window->resize(size.expandedTo(m_window->minimumSize()));
}

void CWidgetMng::updateWindowIcon()
{
    if (!m_window)
        return;
    const char* name = nullptr;
    switch (m_editorType) {
    case EDITOR_AMP_DETAIL:
    case EDITOR_AMP_CH:
        name = "editor_Device.png";
        break;
    case EDITOR_GP_DETAIL:
    case EDITOR_GP_CH:
        name = "editor_Group.png";
        break;
    case EDITOR_CPT:
        name = "editor_Component.png";
        break;
    case EDITOR_AMP_SGPR:
        name = "editor_SgPr.png";
        break;
    case EDITOR_CCPANEL:
        name = "editor_CCPanel.png";
        break;
    default:
        // Other kinds, and kinds whose image is missing, keep the default icon.
        return;
    }
    const QImage image = embeddedImage(QLatin1String(name));
    if (!image.isNull())
        m_window->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void CWidgetMng::setFullScreen(bool on)
{
    if (!m_window || on == isFullScreen())
        return;
    if (on) {
        // Editing is not offered in full screen, so edit mode ends first and the controls are
        // refreshed for use.
        if (m_core && m_core->editMode()) {
            m_core->setEditMode(false);
            refreshAllWidgets();
        }
        // Taken before the layout makes the window a child of the frame, after which its position
        // would be relative to the frame.
        m_normalPos = m_window->pos();
        auto* frame = new QWidget;
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_window);
        m_fullScreenFrame = frame;
        frame->installEventFilter(this);
        frame->setWindowTitle(m_window->windowTitle());
        frame->showFullScreen();
        return;
    }
    QWidget* frame = m_fullScreenFrame;
    frame->showNormal();
    // Taken out before the frame is deleted, or it would be deleted with it. Changing the parent
    // also hides the window, hence the show below.
    m_window->setParent(nullptr);
    m_window->move(m_normalPos);
    m_window->show();
    // Cleared before the delete, so events during the frame's destruction find no full screen
    // frame.
    m_fullScreenFrame = nullptr;
    delete frame;
    updateWindowIcon();
}

void CWidgetMng::showLinkFrames(const tagKXLINK_ITEMS& items)
{
    m_parameterLinks->showLinkFrames(items);
}

// ---- FormHost -----------------------------------------------------------------------------------------

void CWidgetMng::setTemplateTable(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        // Trimming also removes the carriage return that templateTableText puts before each line
        // feed.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QString key = line.section(QLatin1Char('='), 0, 0);
        QString value = line;
        value.remove(key + QLatin1Char('='));
        switch (m_editorType) {
        case EDITOR_AMP_DETAIL:
        case EDITOR_AMP_CH:
        case EDITOR_AMP_SIMPLE:
            value = m_path + QLatin1Char('/') + value;
            break;
        case EDITOR_AMP_SGPR:
            // Here the line holds a full path of some device, whose first two parts are exchanged
            // for this window's.
            value = appendPath(m_path, removeFirstPathPart(removeFirstPathPart(value)));
            break;
        default:
            break;
        }
        // A key already present is overwritten; keys the text does not mention stay.
        m_addressMap[key] = value;
    }
}

QString CWidgetMng::templateTableText() const
{
    // The values go out as stored, including any window path put in front of them.
    QStringList entries;
    for (auto it = m_addressMap.begin(); it != m_addressMap.end(); ++it)
        entries.append(it.key() + QLatin1Char('=') + it.value());
    return entries.join(QStringLiteral("\r\n"));
}

QString CWidgetMng::templateTableList() const
{
    // The table's keys are text, which would order 10 before 2; as numbers they come out as 1, 2,
    // 10. Only the values are written, so a reader has to go by position.
    QMap<int, QString> byNumber;
    for (auto it = m_addressMap.begin(); it != m_addressMap.end(); ++it)
        byNumber.insert(it.key().toInt(), it.value());
    return QStringList(byNumber.values()).join(QStringLiteral(",{},"));
}

bool CWidgetMng::canBindWidget(QWidget* widget, const QString& namedAddress)
{
    // A pasted widget comes from a clipboard text that anyone may have
    // written: bind it only when it is a control this installation offers
    // and each of its addresses names a component of this window whose
    // parameter the logged-on role may see.
    if (!widget)
        return false;
    CWidgetFactory factory(this);
    if (!factory.offersClass(QString::fromLatin1(widget->metaObject()->className())))
        return false;
    // One refused address refuses the whole control. A control without addresses passes on its
    // class alone.
    const QStringList addresses = namedAddress.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& address : addresses) {
        // The first field of an address is a key of the template table, so it has to name an entry
        // this window already has.
        if (!m_addressMap.contains(addressSection(address, 1)))
            return false;
        // A meter of one of this window's components has no parameter to
        // read: the component is all it names.
        if (WindowMeters::isMeterAddress(address))
            continue;
        KXPrmInfo record;
        QString path;
        if (!readParameter(address, record.record(), &path)
            || prmAccessMode(record.record()->flags, m_core ? m_core->currentRoleId() : 0) == 2)
            return false;
    }
    return true;
}

bool CWidgetMng::bindPastedWidget(const QStringList&, QWidget* widget)
{
    // Makes no check of its own; canBindWidget is the test for that. The steps are those loadForm
    // takes for each control, and new entries go straight into the live table.
    setupWidget(widget);
    QMap<QString, QString>& map = m_addressMap;
    return prepareWidget(widget, map);
}

void CWidgetMng::refreshForm()
{
    if (m_formWidget)
        m_formWidget->update();
}

void CWidgetMng::resizeScrollView(const QSize& size)
{
    // The size stays within the maximum set in loadForm, so a larger one takes effect only once
    // that maximum has been raised.
    if (m_formWidget)
        m_formWidget->resize(size);
}
