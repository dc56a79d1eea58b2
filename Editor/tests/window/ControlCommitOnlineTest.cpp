// Every way a user edits a control of the speaker processor's shipped form,
// online: afterwards the simulated device holds what the window shows, and
// a finished gesture changes nothing more.

#include "GR8xWindowsFixture.h"
#include "PropDlg.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cstring>
#include <functional>
#include <optional>

namespace {

// The number a value of the simulator's list carries, by its value-type word.
std::optional<double> wireNumber(const QPair<quint16, QByteArray>& held)
{
    const QByteArray& bytes = held.second;
    quint64 raw = 0;
    for (const char byte : bytes)
        raw = (raw << 8) | quint8(byte);
    const int width = int(bytes.size());
    switch (held.first) {
    case 0x0001:
        return width == 1 ? std::optional<double>(qint8(raw)) : std::nullopt;
    case 0x0002:
        return width == 2 ? std::optional<double>(qint16(raw)) : std::nullopt;
    case 0x0004:
        return width == 4 ? std::optional<double>(qint32(raw)) : std::nullopt;
    case 0x0101:
    case 0x0102:
    case 0x0104:
    case 0x0201:
    case 0x0202:
    case 0x0204:
        return width == (held.first & 0xFF) ? std::optional<double>(raw) : std::nullopt;
    case 0x0404:
        if (width == 4) {
            float f = 0;
            const quint32 bits = quint32(raw);
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        if (width == 8) {
            double d = 0;
            std::memcpy(&d, &raw, sizeof d);
            return d;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The value text a control shows, as the window last sent it.
QString shownValue(const QWidget* control)
{
    return control->property("valueString").toStringList().value(1);
}
QString shownText(const QWidget* control)
{
    return control->property("valueString").toStringList().value(2);
}

void wheelOn(QWidget* control, int delta)
{
    const QPointF at = QRectF(control->rect()).center();
    QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
}

// A press at `from` (the middle unless given), a move by `by` in steps, a
// release.
void drag(QWidget* control, const QPoint& by, std::optional<QPoint> at = std::nullopt)
{
    const QPoint from = at.value_or(control->rect().center());
    constexpr int steps = 8;
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, from);
    for (int n = 1; n <= steps; ++n)
        QTest::mouseMove(control, from + by * n / steps);
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, from + by);
}

// The middle of a fader's knob, the only light part of a fader on its side.
QPoint knobOf(QWidget* fader)
{
    const QImage image = fader->grab().toImage();
    const int y = image.height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) > 150) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? fader->rect().center() : QPoint((first + last) / 2, y);
}
void dragKnob(QWidget* fader, int pixels)
{
    drag(fader, QPoint(pixels, 0), knobOf(fader));
}

// A text typed into a number box: its first key opens the box's editor,
// which takes the rest and the Return.
void typeInto(QWidget* box, const QString& text, Qt::Key end = Qt::Key_Return)
{
    QTest::keyClick(box, text.at(0).toLatin1());
    auto* editor = box->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, end);
}

// The spin control beside a number box: shown while the box has the focus.
QWidget* spinboxOf(QWidget* box)
{
    box->setFocus();
    QCoreApplication::processEvents();
    return box->parentWidget()->findChild<QWidget*>("Spinbox_" + box->objectName(), Qt::FindDirectChildrenOnly);
}

// A click on its upper (or lower) button. The release goes where the
// toolkit would send it: to the control while it is still shown, else to
// what lies under the pointer.
void clickSpin(QWidget* box, bool upper)
{
    QWidget* spin = spinboxOf(box);
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isVisible());
    const QPoint at(spin->width() / 2, upper ? spin->height() / 4 : spin->height() * 3 / 4);
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, at);
    QWidget* under = spin->isVisible() ? spin : spin->parentWidget();
    QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, spin->mapTo(under, at));
}

} // namespace

// One way of editing one control, and the control that shows the value
// when the edited one shows none (a fader over a number box).
struct Edit {
    const char* control;
    const char* gesture;
    std::function<void(QWidget*)> edit;
    const char* shownBy = nullptr;
};

class ControlCommits : public GR8xWindows {
protected:
    void SetUp() override
    {
        GR8xWindows::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(devices.size(), 1);
    }

    // Each edit in turn on the window, made active as a user's click makes
    // it, each control scrolled into sight first.
    void editEach(CWidgetMng* shownWindow, const QList<Edit>& edits)
    {
        window = shownWindow;
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window->window());
        QCoreApplication::processEvents();
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.gesture);
            QWidget* w = control(e.control);
            QWidget* shown = control(e.shownBy ? e.shownBy : e.control);
            ASSERT_NE(w, nullptr) << e.control;
            ASSERT_NE(shown, nullptr) << e.shownBy;
            window->window()->ensureWidgetVisible(w, 60, 60);
            const QString before = shownValue(shown);
            const int requests = sim.countRequests(0, 0x01, 0x00, SimTransport::Tcp);
            e.edit(w);
            EXPECT_TRUE(deviceHoldsShown(shown, before))
                << "shown " << shownValue(shown).toStdString() << " (" << shownText(shown).toStdString()
                << "), the device " << deviceValue(shown).value_or(-99999);
            EXPECT_GT(sim.countRequests(0, 0x01, 0x00, SimTransport::Tcp), requests);
            EXPECT_EQ(spinTimers(w), 0) << "a released arrow repeats on";
        }
    }

    // The limiter's element and its mode parameters, counted from 1.
    static constexpr WORD kLimiter = 6;
    static constexpr WORD kAttackMode = 5;
    static constexpr WORD kReleaseMode = 6;
    static constexpr int kManual = 3;
    // A value of the speaker processor's first instance of an element, written
    // through the document as another window writes it.
    void writeSpeaker(WORD elm, WORD prm, int value)
    {
        KXPrmInfo record;
        record.record()->id = KXPRM_ID{kComponent, elm, 0, 0, prm, 0, 0};
        record.record()->select = 0x1FF;
        ASSERT_TRUE(mng->getPrm(speakerMemory, record.record()));
        KXPRM_VAL& v = record.record()->vals[kxPrmValueSlot];
        v = CPropDlg::intToPrmVal(int(v.type), value);
        record.record()->select = 0x10;
        mng->setPrm(speakerMemory, record.record(), true);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(mng->getPrm(speakerMemory, record.record()));
        ASSERT_EQ(CPropDlg::prmValToInt(record.record()->vals[kxPrmValueSlot]), value);
    }

    QWidget* control(const char* name) const { return window->formWidget()->findChild<QWidget*>(name); }
    // What the device holds at the control's parameter; none before it was
    // changed.
    std::optional<double> deviceValue(const QWidget* control) const
    {
        tagKXPRM record{};
        QString path;
        if (!window->addressToPrm(control->property("namedAddress").toString(), &record, &path))
            return std::nullopt;
        const auto held = sim.parameterValue(0, wireAddress(quint8(pathPart(path, 2).toUInt()), record.id));
        return held.second.isEmpty() ? std::nullopt : wireNumber(held);
    }
    // The device holds the value the control shows, once that is no longer
    // the one it showed before.
    bool deviceHoldsShown(const QWidget* control, const QString& before)
    {
        return waitFor([&] {
            QCoreApplication::processEvents();
            const std::optional<double> held = deviceValue(control);
            const QString shown = shownValue(control);
            return shown != before && held && qAbs(*held - shown.toDouble()) <= 1e-3 * qMax(1.0, qAbs(*held));
        });
    }
    // The timers of the spin controls beside the control: a button's
    // auto-repeat runs only while it is held.
    static int spinTimers(const QWidget* control)
    {
        int timers = 0;
        for (QObject* object : control->parentWidget()->children()) {
            if (object->objectName().startsWith(QLatin1String("Spinbox_")))
                timers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
        }
        return timers;
    }

    CWidgetMng* window = nullptr;
};

TEST_F(ControlCommits, EachWayOfEditingTheSpeakerProcessorReachesTheDeviceAsTheWindowShowsIt)
{
    CWidgetMng* speaker = openSpeaker();
    ASSERT_NE(speaker, nullptr);
    // The limiter's attack and release times are the user's only in the
    // manual modes; in the others the component derives them and their
    // controls take no edit. The modes are set first, as a user picks them.
    for (const WORD mode : {kAttackMode, kReleaseMode})
        writeSpeaker(kLimiter, mode, kManual);
    editEach(speaker,
             {
                 {"t10_r1_c0", "PEQ frequency typed", [](QWidget* w) { typeInto(w, QStringLiteral("1000")); }},
                 {"t10_r2_c0", "PEQ gain typed", [](QWidget* w) { typeInto(w, QStringLiteral("-600")); }},
                 {"t20_r0_c0", "limiter threshold typed", [](QWidget* w) { typeInto(w, QStringLiteral("-10")); }},
                 {"t2_r0_c2", "delay typed", [](QWidget* w) { typeInto(w, QStringLiteral("2.5")); }},
                 {"t10_r1_c5", "PEQ frequency typed, then Tab",
                  [](QWidget* w) { typeInto(w, QStringLiteral("4000"), Qt::Key_Tab); }},
                 {"t10_r2_c1", "PEQ gain upper arrow", [](QWidget* w) { clickSpin(w, true); }},
                 {"t10_r0_c1", "PEQ type upper arrow", [](QWidget* w) { clickSpin(w, true); }},
                 {"t4_r0_c1", "high-pass frequency upper arrow", [](QWidget* w) { clickSpin(w, true); }},
                 {"t20_r0_c1", "limiter attack lower arrow", [](QWidget* w) { clickSpin(w, false); }},
                 {"t2_r0_c2", "delay upper arrow", [](QWidget* w) { clickSpin(w, true); }},
                 {"t10_r1_c2", "PEQ frequency Up key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); }},
                 {"t10_r1_c3", "PEQ frequency pasted",
                  [](QWidget* w) {
                      QApplication::clipboard()->setText(QStringLiteral("2500"));
                      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
                  }},
                 {"t10_r2_c4", "PEQ gain pasted",
                  [](QWidget* w) {
                      QApplication::clipboard()->setText(QStringLiteral("300"));
                      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
                  }},
                 {"t10_r2_c0", "PEQ gain back to its default",
                  [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); }},
                 {"t10_r2_c3", "PEQ gain wheel", [](QWidget* w) { wheelOn(w, 120); }},
                 {"t10_r1_c4", "PEQ frequency drag", [](QWidget* w) { drag(w, QPoint(3, -12)); }},
                 // The faders of the form lie on their side.
                 {"t1_r0_c0", "input level fader drag", [](QWidget* w) { dragKnob(w, -30); }},
                 {"t20_r0_c2", "release fader drag", [](QWidget* w) { dragKnob(w, 30); }},
                 {"t2_r0_c1", "delay fader drag", [](QWidget* w) { dragKnob(w, 30); }, "t2_r0_c2"},
                 {"knobAttack0", "attack knob drag", [](QWidget* w) { drag(w, QPoint(0, -24)); }},
                 {"knobThreshold0", "threshold knob drag", [](QWidget* w) { drag(w, QPoint(0, -24)); }},
                 {"knobRelease0", "release knob drag", [](QWidget* w) { drag(w, QPoint(0, -24)); }},
                 {"t4_r0_c3", "polarity button click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
             });
}

TEST_F(ControlCommits, EachWayOfEditingTheAmplifierViewReachesTheDeviceAsTheWindowShowsIt)
{
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    editEach(openAmpView(),
             {
                 {"c2_e2_p1_x0_y0", "sensitivity typed", [](QWidget* w) { typeInto(w, QStringLiteral("10")); }},
                 {"c2_e2_p1_x1_y0", "sensitivity upper arrow", [](QWidget* w) { clickSpin(w, true); }},
                 {"c0_e11_p2_x0_y0_stepdown", "attenuation step button", click, "c0_e11_p2_x0_y0"},
                 {"c0_e11_p2_x1_y0", "attenuation fader drag", [](QWidget* w) { drag(w, QPoint(0, -30)); }},
                 {"c0_e20_p1_x0_y0_v1", "redundant mode radio button", click},
                 {"c0_e11_p1_x0_y0", "mute button", click},
             });
}

// The group view of a group over the amplifier's first channel: its
// relative controls move the members by an offset, its toggle switches them.
TEST_F(ControlCommits, EachWayOfEditingAGroupViewMovesTheMembersOnTheDevice)
{
    const QString amp = goOnlineToAmp();
    ASSERT_FALSE(amp.isEmpty());
    const QString area = guidToString(documentDevices(list.get()).value(0).area);
    const QString group = QStringLiteral("{6B000000-0000-4000-8000-000000000001}");
    KXGpInfo record;
    stringToGuid(group, record.record()->id);
    record.setName(QStringLiteral("Outputs"));
    ASSERT_EQ(insertInWrite(DocGuid::Group, area + "/" + group, record.record(), sizeof(tagKXGP)), S_OK);
    tagKXGP_ITEM item{};
    stringToGuid(devices[0], item.dev);
    ASSERT_EQ(insertInWrite(DocGuid::GroupMember, area + "/" + group + "/" + amp + "/0", &item, sizeof item), S_OK);
    KXGpInfo stored;
    ASSERT_TRUE(mng->getGp(area + "/" + group, stored.record()));
    windows.push_back(std::make_unique<CWidgetMng>(mng, area + "/" + group, *stored.record(), EDITOR_GP_DETAIL));
    window = windows.back().get();
    ASSERT_NE(window->formWidget(), nullptr);
    window->window()->show();
    QApplication::setActiveWindow(window->window());
    QCoreApplication::processEvents();

    // Each member parameter of a control: the document's value, and whether
    // the device holds it.
    const auto members = [this](QWidget* w) {
        QStringList values;
        for (const QString& address : w->property("templateNamedAddressList").toStringList()) {
            KXPrmInfo prm;
            QString path;
            if (!window->addressToPrm(address, prm.record(), &path))
                continue;
            const QString memory = pathHead(3, path);
            const QString documentValue = prmTextAt(memory, prm.record()->id);
            const auto held = sim.parameterValue(0, wireAddress(quint8(pathPart(path, 2).toUInt()), prm.record()->id));
            const std::optional<double> device = held.second.isEmpty() ? std::nullopt : wireNumber(held);
            values << documentValue
                          + (device && qAbs(*device - documentValue.toDouble()) < 1e-3 ? "" : " (device differs)");
        }
        return values;
    };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    const Edit edits[] = {
        {"offset0", "offset typed", [](QWidget* w) { typeInto(w, QStringLiteral("-3")); }},
        {"up0", "step button", click},
        {"level0", "relative fader drag", [](QWidget* w) { dragKnob(w, 30); }},
        {"toggle2", "toggle button", click},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.gesture);
        QWidget* w = control(e.control);
        ASSERT_NE(w, nullptr) << e.control;
        const QStringList before = members(w);
        ASSERT_FALSE(before.isEmpty());
        e.edit(w);
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            const QStringList now = members(w);
            return now != before && !now.join(',').contains("differs");
        })) << before.join(',').toStdString()
            << " -> " << members(w).join(',').toStdString();
    }
}
