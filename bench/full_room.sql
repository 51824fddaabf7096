-- A busy evening in the demo restaurant's main room: @tables more tables in the Gaststube,
-- every third taken, every seventh with a line not yet sent to the kitchen (its tile blinks).
-- Set @tables before loading (scripts/bench does).
INSERT INTO `table` (`name`, `vitri`, `vitritronghayngoainha`, `taichohaymangve`, `trangthai`, `thoigian`, `giam`,
                     `sokhachhang`, `nguoigiaohang`, `soghengoi`, `username`, `tablet`, `dotdat`, `from_tablet`,
                     `is_selling_on_tablet`)
SELECT CONCAT('', 100 + seq), 'Gaststube', 'TrongNha', 'TaiCho', IF(seq % 3 = 0, 'occupied', 'empty'),
       IF(seq % 3 = 0, NOW() - INTERVAL seq % 90 MINUTE, NULL), 0.00, IF(seq % 3 = 0, '2', ''), '', 4,
       IF(seq % 3 = 0, 'Minh Nguyễn', ''), IF(seq % 3 = 0, '1', NULL), IF(seq % 3 = 0, 1, 0), 'N', 'N'
FROM seq_1_to_1000000 WHERE seq <= @tables;
INSERT INTO orders_temp (items_id, tenhang, banso, soluong, giatien, thanhtien, daprintchua, thoigian)
SELECT 6, 'Phở Bò – Rindfleisch-Nudelsuppe', CONCAT('', 100 + seq), 1, 13.90, 13.90, 'N', NOW() - INTERVAL 5 MINUTE
FROM seq_1_to_1000000 WHERE seq <= @tables AND seq % 7 = 0;
ANALYZE TABLE `table`, orders_temp;
