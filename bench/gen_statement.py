#!/usr/bin/env python3
"""Writes a transaction statement bill data file (GB2312, CR LF) with a given
number of transactions, and the same data as an HTML page for the peers."""
import html
import random
import sys

FUNDS = [
    ("000001", "澄岳稳健增长混合型证券投资基金"),
    ("000011", "澄岳沪深300交易型开放式指数证券投资基金联接基金"),
    ("000021", "澄岳中证500指数增强型证券投资基金"),
    ("000031", "澄岳货币市场基金"),
    ("000041", "澄岳双债添利债券型证券投资基金"),
    ("000051", "澄岳新兴产业股票型证券投资基金"),
]
AGENCIES = ["直销中心", "工商银行", "招商银行", "建设银行", "澄岳证券"]
BUSINESS = ["申购", "赎回", "分红", "认购", "基金转换转入", "基金转换转出", "红利再投资"]


def fields(record_type, values, count):
    f = [""] * count
    f[0] = record_type
    for k, v in values.items():
        f[k - 1] = v
    return f


def line(f):
    return ",".join('"%s"' % v for v in f)


def make(transactions, seed=7):
    rnd = random.Random(seed)
    header = fields("1", {4: "王晓明", 5: "上海市徐汇区漕溪北路 88 号 12 楼 1203 室", 6: "200030",
                          7: "王晓明", 13: "身份证", 14: "310104197805%06d" % (seed % 1000000),
                          17: "investor%06d@example.com" % (seed % 1000000),
                          39: "ZL0012345678"}, 41)
    holdings = []
    for code, name in FUNDS[:3]:
        shares = rnd.randint(1000, 900000) / 100
        nav = rnd.randint(9000, 25000) / 10000
        holdings.append(fields("2", {2: code, 3: name, 5: "红利再投资", 6: "%.2f" % shares, 10: "%.4f" % nav,
                                     12: "%.2f" % (shares * nav), 13: rnd.choice(AGENCIES), 27: "人民币"}, 30))
    rows = []
    for i in range(transactions):
        code, name = rnd.choice(FUNDS)
        amount = rnd.randint(100000, 50000000) / 100
        nav = rnd.randint(9000, 25000) / 10000
        day = 20080401 + (i * 89 // max(transactions, 1)) % 28
        rows.append(fields("3", {5: "%.2f" % amount, 7: str(day), 9: rnd.choice(BUSINESS), 11: name,
                                 13: "%.2f" % amount, 14: "%.2f" % (amount / nav), 15: "%.2f" % (amount * 0.015),
                                 16: "%.4f" % nav, 17: rnd.choice(AGENCIES), 29: "人民币"}, 30))
    lines = ["1", "0", "20080401", "20080630", line(header)] + [line(h) for h in holdings] + [line(r) for r in rows]
    return header, holdings, rows, "\r\n".join(lines) + "\r\n"


def to_html(header, holdings, rows, zoom=None):
    """The same statement as an HTML page laid out like ours: the same page
    margins (17 px above, the 135 px footer below), the same column widths and
    row heights, fund names wrapping in their 126 px cells. `zoom` scales the
    page for a renderer that shrinks it (Debian's wkhtmltopdf, built without
    its patched Qt, ignores its own --zoom and --disable-smart-shrinking)."""
    e = html.escape
    hold_cols = (178, 55, 65, 116, 61, 120, 73, 89)
    tran_cols = (61, 131, 77, 69, 119, 115, 65, 67, 54)

    def colgroup(widths):
        return "<colgroup>" + "".join('<col style="width:%dpx">' % w for w in widths) + "</colgroup>"

    out = ["""<!DOCTYPE html><html><head><meta charset="utf-8"><style>
@page { size: A4; margin: 17px 0 135px 0;
  @bottom-center { content: "第 " counter(page) " 页,共 " counter(pages) " 页"; font: 12px "AR PL UMing CN"; } }
html, body { margin: 0; padding: 0; }
body { font-family: "AR PL UMing CN";%s }
.title { height: 327px; position: relative; }
.mail { position: absolute; left: 86px; top: 101px; font-size: 15px; line-height: 17px; }
h1 { position: absolute; top: 200px; width: 794px; margin: 0; font-size: 24px; text-align: center; }
.who { position: absolute; left: 23px; top: 239px; border-collapse: collapse; font-size: 13px; }
.who td { border: 1px solid black; height: 26px; padding: 0 6px; }
.who td.k { background: #c8c8c8; width: 112px; }
.who td.v { width: 612px; }
.close { position: absolute; right: 21px; top: 308px; font-size: 12px; }
table.grid { border-collapse: collapse; table-layout: fixed; margin-left: 23px; width: 750px; }
.grid th { background: #c8c8c8; font-size: 12px; font-weight: normal; border: 1px solid black; padding: 0; }
.grid td { border: 1px solid black; text-align: center; font-size: 11px; line-height: 12px; padding: 0 2px;
  overflow: hidden; }
.grid td.n { text-align: right; }
.grid td div { max-height: 24px; overflow: hidden; }
.hold th { height: 24px; } .hold td { height: 21px; white-space: nowrap; }
.tran th { height: 34px; } .tran td { height: 28px; }
.gap { height: 33px; }
.caption { height: 35px; position: relative; font-size: 12px; }
.caption b { position: absolute; left: 23px; top: 17px; font-size: 13px; }
.caption span { position: absolute; right: 21px; top: 19px; }
.notes { margin: 15px 0 0 35px; font-size: 12px; line-height: 16px; }
</style></head><body>""" % (" zoom: %s;" % zoom if zoom else ""),
           '<div class="title"><div class="mail">%s<br>%s<br>%s　收</div>' % (e(header[5]), e(header[4]), e(header[3])),
           '<h1>交易对账单</h1><table class="who"><tr><td class="k">投资者名称：</td><td class="v">%s</td></tr>'
           '<tr><td class="k">基金账号：</td><td class="v">%s</td></tr></table>' % (e(header[6]), e(header[38])),
           '<div class="close">截止日期：2008年06月30日</div></div>',
           '<table class="grid hold">' + colgroup(hold_cols) +
           "<tr><th>基金名称</th><th>基金代码</th><th>销售机构</th><th>当前份额(份)</th><th>期末净值</th>"
           "<th>期末参考市值</th><th>分红方式</th><th>币种</th></tr>"]
    for h in holdings:
        out.append("<tr><td>%s</td><td>%s</td><td>%s</td><td class=n>%s</td><td class=n>%s</td><td class=n>%s</td>"
                   "<td>%s</td><td>%s</td></tr>" % tuple(e(h[k - 1]) for k in (3, 2, 13, 6, 10, 12, 5, 27)))
    out.append('</table><div class="gap"></div>'
               '<div class="caption"><b>基金交易明细</b><span>起止日期：2008年04月01日至2008年06月30日</span></div>'
               '<table class="grid tran">' + colgroup(tran_cols) +
               "<thead><tr><th>确认日期</th><th>基金名称</th><th>销售机构</th><th>业务类型</th><th>确认份额</th>"
               "<th>确认金额</th><th>基金净值<br>(元/份)</th><th>手续费</th><th>币种</th></tr></thead>")
    for r in rows:
        # Fund name and business type show at most two lines, as ours do.
        out.append("<tr><td>%s</td><td><div>%s</div></td><td>%s</td><td><div>%s</div></td><td class=n>%s</td>"
                   "<td class=n>%s</td><td class=n>%s</td><td class=n>%s</td><td>%s</td></tr>"
                   % tuple(e(r[k - 1]) for k in (7, 11, 17, 9, 14, 13, 16, 15, 29)))
    out.append('</table><div class="notes">温馨提示：<br>1、期末参考市值 = 当前份额×期末净值。<br>'
               "2、分红方式包括“现金分红”与“红利再投资”，您可至销售网点办理变更手续。<br>"
               "3、为了您的账户安全及交易顺利进行，请认真核对以上信息。<br>"
               "4、客户网站自助查询方式：点击澄岳官网首页右上方“账户查询”。</div></body></html>")
    return "\n".join(out)


if __name__ == "__main__":
    # gen_statement.py TRANSACTIONS DATA HTML [ZOOMED-HTML ZOOM]
    n, data_path, html_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    header, holdings, rows, text = make(n)
    with open(data_path, "wb") as f:
        f.write(text.encode("gb2312"))
    with open(html_path, "w", encoding="utf-8") as f:
        f.write(to_html(header, holdings, rows))
    if len(sys.argv) > 5:
        with open(sys.argv[4], "w", encoding="utf-8") as f:
            f.write(to_html(header, holdings, rows, zoom=sys.argv[5]))
